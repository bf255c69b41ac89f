#pragma once

#include <cstdint>
#include <optional>

#include "foyer/base/result.h"

namespace foyer {

/// An absolute URL, parsed and normalised by the URL Standard.
class Url {
public:
    static Result<Url> parse(std::string_view text);

    const std::string& scheme() const { return m_scheme; }
    const std::string& username() const { return m_username; }
    const std::string& password() const { return m_password; }
    const std::optional<std::string>& host() const { return m_host; }
    /// The port that the URL names, else its scheme's default, if that has one.
    std::optional<std::uint16_t> port_or_default() const;
    const std::string& path() const { return m_path; }
    std::string path_and_query() const;

    /// Scheme, host and any port but the default; "null" for an opaque origin.
    std::string origin() const;
    std::string text() const;

    bool operator==(const Url&) const = default;

private:
    Url() = default;

    bool is_special() const;
    std::string host_and_port() const;

    // Each of these takes text from which the query and the fragment have been cut.
    Result<> read_after_scheme(std::string_view text);
    Result<> read_file_host_and_path(std::string_view text);
    Result<> read_authority(std::string_view text);
    void read_path(std::string_view text);

    std::string m_scheme;
    std::string m_username;
    std::string m_password;
    std::optional<std::string> m_host;
    std::optional<std::uint16_t> m_port;
    std::string m_path;
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
};

}  // namespace foyer

/*
 * Parses an absolute URL into encoded parts and writes them back as text. Url::parse cleans the
 * input, cuts off scheme, fragment and query, and leaves the rest to read_after_scheme, which
 * takes one of three routes: file, an authority with its path, or a path alone. The scheme must be
 * set before the other parts are read, because is_special and the default port depend on it and
 * decide separators, encoding and host rules. The remaining methods put text and origin together
 * from the stored parts.
 */
#include "foyer/base/url.h"

#include <algorithm>

#include "foyer/base/host.h"

namespace foyer {
namespace {

constexpr auto npos = std::string_view::npos;

// What each part encodes besides controls and bytes beyond ASCII.
constexpr std::string_view FRAGMENT_SET = " \"<>`";
constexpr std::string_view QUERY_SET = " \"#<>";
constexpr std::string_view SPECIAL_QUERY_SET = " \"#<>'";
constexpr std::string_view PATH_SET = " \"#<>?^`{}";
constexpr std::string_view USERINFO_SET = " \"#<>?^`{}/:;=@[\\]|";

// Special schemes take a backslash for a slash.
constexpr std::string_view SPECIAL_SLASHES = "/\\";

// Apart from "file", the schemes with a default port are the special ones; is_special relies on
// this.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

std::string without_ignored_characters(std::string_view text) {
    const auto is_padding = [](unsigned char c) { return c <= ' '; };
    while (!text.empty() && is_padding(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_padding(text.back())) text.remove_suffix(1);
    auto cleaned = repair_utf8(text);
    // Removed everywhere, not just at the ends: "ht", a line break and "tps:" read as "https:".
    std::erase_if(cleaned, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    return cleaned;
}

bool is_scheme(std::string_view text) {
    return !text.empty() && is_letter(text.front()) &&
           std::ranges::all_of(text, [](char c) { return is_letter_digit_or_hyphen(c) || c == '+' || c == '.'; });
}

bool is_drive_letter(std::string_view text) {
    return text.size() == 2 && is_letter(text[0]) && (text[1] == ':' || text[1] == '|');
}

/// Cuts `text` at the delimiter found at `at`, and gives what followed it.
std::optional<std::string_view> cut_at(std::string_view& text, std::size_t at) {
    if (at == npos) return std::nullopt;
    const auto tail = text.substr(at + 1);
    text = text.substr(0, at);
    return tail;
}

}  // namespace

Result<Url> Url::parse(std::string_view text) {
    const auto cleaned = without_ignored_characters(text);
    std::string_view scheme = cleaned;
    auto rest = cut_at(scheme, scheme.find(':'));
    if (!rest || !is_scheme(scheme)) return failure("relative URL without a base");

    Url url;
    url.m_scheme = ascii_lowercase(scheme);
    // The fragment is cut before the query, since a '?' behind the '#' belongs to the fragment:
    // "a:b#c?d" has no query.
    if (const auto fragment = cut_at(*rest, rest->find('#'))) url.m_fragment = percent_encode(*fragment, FRAGMENT_SET);
    if (const auto query = cut_at(*rest, rest->find('?'))) {
        url.m_query = percent_encode(*query, url.is_special() ? SPECIAL_QUERY_SET : QUERY_SET);
    }
    if (const auto read = url.read_after_scheme(*rest); !read) return std::unexpected(read.error());
    return url;
}

Result<> Url::read_after_scheme(std::string_view text) {
    if (m_scheme == "file") return read_file_host_and_path(text);

    if (is_special() || text.starts_with("//")) {
        auto authority = is_special() ? strip_leading(text, SPECIAL_SLASHES) : text.substr(2);
        const auto path = cut_at(authority, authority.find_first_of(is_special() ? SPECIAL_SLASHES : "/"));
        // A special URL gets the path "/" even if none is written.
        if (path || is_special()) read_path(path.value_or(""));
        return read_authority(authority);
    }

    if (text.starts_with('/')) {
        read_path(text.substr(1));
    } else {
        m_path = percent_encode(text);
        // A space at the end would be trimmed away if the path were parsed again.
        if (m_path.ends_with(' ')) m_path.replace(m_path.size() - 1, 1, "%20");
    }
    return {};
}

Result<> Url::read_file_host_and_path(std::string_view text) {
    m_host = "";
    const auto slashes = std::min<std::size_t>(text.size() - strip_leading(text, SPECIAL_SLASHES).size(), 2);
    text.remove_prefix(slashes);

    auto host = text;
    const auto path = cut_at(host, host.find_first_of(SPECIAL_SLASHES));
    if (slashes < 2 || is_drive_letter(host)) {
        read_path(text);
        return {};
    }

    read_path(path.value_or(""));
    if (host.empty()) return {};
    const auto parsed = parse_special_host(host);
    if (!parsed) return std::unexpected(parsed.error());
    if (*parsed != "localhost") m_host = *parsed;
    return {};
}

Result<> Url::read_authority(std::string_view text) {
    auto host = text;
    // The last '@' counts, so "a@b@c" has the user name "a@b", stored as "a%40b", and the host
    // "c".
    if (const auto after_credentials = cut_at(text, text.rfind('@'))) {
        host = *after_credentials;
        if (host.empty()) return failure("empty host");
        // cut_at shortens `text` to the user name, which the next line relies on. The first colon
        // splits, so a password may contain more of them.
        m_password = percent_encode(cut_at(text, text.find(':')).value_or(""), USERINFO_SET);
        m_username = percent_encode(text, USERINFO_SET);
    }

    // Behind a '[' the search starts at the closing bracket, so that the colons inside "[::1]:80"
    // are not taken for the one before the port.
    const auto port = cut_at(host, host.find(':', host.starts_with('[') ? host.find(']') : 0));
    if (host.empty() && port) return failure("empty host");
    auto parsed = is_special() ? parse_special_host(host) : parse_opaque_host(host);
    if (!parsed) return std::unexpected(parsed.error());
    m_host = std::move(*parsed);

    if (!port || port->empty()) return {};
    const auto number = parse_number<std::uint16_t>(*port);
    if (!number) return failure("invalid port number");
    // A default port is not stored, so https with port 443 has the same text and origin as https
    // without a port.
    if (number != default_port(m_scheme)) m_port = number;
    return {};
}

void Url::read_path(std::string_view text) {
    const bool is_file = m_scheme == "file";
    const auto pieces = split(text, is_special() ? SPECIAL_SLASHES : "/");
    std::vector<std::string> segments;
    for (const auto& piece : pieces) {
        // The longest spelling of ".." is "%2e%2e", six bytes, so longer pieces need no decoding.
        const auto dots = piece.size() <= 6 ? percent_decode(piece) : "";
        if (dots == "." || dots == "..") {
            // ".." does not climb above a drive: "C:/.." becomes "/C:/".
            const bool at_drive = is_file && segments.size() == 1 && is_drive_letter(segments[0]);
            if (dots == ".." && !segments.empty() && !at_drive) segments.pop_back();
            // A dot piece at the end leaves a slash behind: "a/b/.." becomes "/a/".
            if (&piece == &pieces.back()) segments.emplace_back();
        } else if (is_file && segments.empty() && is_drive_letter(piece)) {
            segments.push_back({piece[0], ':'});
        } else {
            segments.push_back(percent_encode(piece, PATH_SET));
        }
    }
    m_path = concat("/", join(segments, "/"));
}

bool Url::is_special() const { return m_scheme == "file" || default_port(m_scheme); }

std::optional<std::uint16_t> Url::port_or_default() const { return m_port ? m_port : default_port(m_scheme); }

std::string Url::host_and_port() const {
    return concat(m_host.value_or(""), m_port ? concat(":", std::to_string(*m_port)) : "");
}

std::string Url::path_and_query() const { return m_query ? concat(m_path, "?", *m_query) : m_path; }

std::string Url::origin() const {
    // The file scheme has no default port, so its origin is the "null" below.
    if (default_port(m_scheme)) return concat(m_scheme, "://", host_and_port());
    if (m_scheme == "blob") {
        const auto wrapped = parse(m_path);
        // The inner URL must be http or https, so the recursion goes one level deep.
        if (wrapped && (wrapped->m_scheme == "http" || wrapped->m_scheme == "https")) return wrapped->origin();
    }
    return "null";
}

std::string Url::text() const {
    auto text = concat(m_scheme, ":");
    if (m_host) {
        const auto credentials = m_password.empty() ? m_username : concat(m_username, ":", m_password);
        text += concat("//", credentials, credentials.empty() ? "" : "@", host_and_port());
    } else if (m_path.starts_with("//")) {
        // "a:/.//b" is stored with the path "//b" and comes out as it went in.
        text += "/.";  // or the path would read back as a host
    }
    text += path_and_query();
    if (m_fragment) text += concat("#", *m_fragment);
    return text;
}

}  // namespace foyer

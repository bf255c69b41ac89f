#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace foyer::test {

std::string base64(std::string_view bytes);

/// Signs releases with a key pair made on the spot. The end-to-end tests use the real signing tool instead.
class Publisher {
public:
    explicit Publisher(std::string key_id = "key-id-1");

    /// As the "pubkey" setting has it.
    std::string pubkey() const { return pubkey_of(m_public_key); }
    std::string pubkey_of(std::string_view key, std::string_view algorithm = "Ed") const;

    /// The four lines of a signature file.
    std::vector<std::string> signature_lines(std::string_view package, std::string_view trusted_comment,
                                             std::string_view algorithm = "ED") const;
    /// As a manifest has it.
    std::string signature(std::string_view package, std::string_view trusted_comment = "") const;

private:
    std::string sign(std::string_view message) const;

    std::string m_key_id;
    std::string m_public_key;
    std::string m_secret_key;
};

struct ZipEntry {
    std::string name;
    std::string content = "MZ";
    unsigned unix_mode = 0100644;
    unsigned method = 0;
};

/// An archive of entries stored as they are, with whatever names and methods they claim.
std::string zip_of(const std::vector<ZipEntry>& entries);

}  // namespace foyer::test

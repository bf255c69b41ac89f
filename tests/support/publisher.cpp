/*
 * Produces signed releases and ZIP archives for tests, byte by byte, so that tests can also ask
 * for unusual ones. A `Publisher` makes its key pair on construction, and its keys and signatures
 * come out in the nested Base64 text that settings and manifests carry. `zip_of` lays out stored
 * entries by hand with the little-endian and checksum helpers. Names, modes, methods and algorithm
 * labels are written as given, without being checked.
 */
#include "tests/support/publisher.h"

#include <sodium.h>

#include <cstdint>

#include "foyer/base/diagnostics.h"

namespace foyer::test {
namespace {

unsigned char* writable(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }
const unsigned char* readable(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// Writes each number in `Width` bytes, lowest first: 0x0314 in two bytes becomes 14 03. Higher
// bytes are dropped silently.
template <int Width>
std::string little_endian(std::initializer_list<std::size_t> numbers) {
    std::string bytes;
    for (const auto number : numbers) {
        for (int i = 0; i < Width; ++i) bytes += static_cast<char>(number >> (8 * i));
    }
    return bytes;
}

// The CRC-32 that ZIP uses, one bit at a time with the reflected polynomial. It starts with all
// bits set and is inverted at the end, so empty input gives 0.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = ~0U;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320 : 0);
    }
    return ~crc;
}

}  // namespace

std::string base64(std::string_view bytes) {
    // The length includes a terminator, so 3 bytes ask for 5 characters. Returning the C string
    // drops it again and leaves 4.
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    return sodium_bin2base64(text.data(), text.size(), readable(bytes), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
}

Publisher::Publisher(std::string key_id)
    : m_key_id(std::move(key_id)),
      m_public_key(crypto_sign_PUBLICKEYBYTES, '\0'),
      m_secret_key(crypto_sign_SECRETKEYBYTES, '\0') {
    // Must precede any other use of the library. Only a negative result is a failure; a repeated
    // start gives 1.
    if (sodium_init() < 0) fatal("the cryptography library did not start");
    crypto_sign_keypair(writable(m_public_key), writable(m_secret_key));
}

std::string Publisher::pubkey_of(std::string_view key, std::string_view algorithm) const {
    // The inner layer holds label, key id and key: 2 + 8 + 32 = 42 bytes with the default id. The
    // outer one wraps the whole two-line text.
    return base64(concat("untrusted comment: a key\n", base64(concat(algorithm, m_key_id, key)), "\n"));
}

std::vector<std::string> Publisher::signature_lines(std::string_view package, std::string_view trusted_comment,
                                                    std::string_view algorithm) const {
    std::string digest(64, '\0');
    crypto_generichash(writable(digest), digest.size(), readable(package), package.size(), nullptr, 0);
    // With "ED" the 64-byte hash of the package is signed, with any other label the package
    // itself.
    const auto signature = sign(algorithm == "ED" ? digest : package);
    // The last line signs the raw signature followed by the comment, so neither can be exchanged
    // without the other.
    return {"untrusted comment: a signature", base64(concat(algorithm, m_key_id, signature)),
            concat("trusted comment: ", trusted_comment), base64(sign(concat(signature, trusted_comment)))};
}

std::string Publisher::signature(std::string_view package, std::string_view trusted_comment) const {
    return base64(join(signature_lines(package, trusted_comment), "\n") + "\n");
}

std::string Publisher::sign(std::string_view message) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(writable(signature), nullptr, readable(message), message.size(), readable(m_secret_key));
    return signature;
}

std::string zip_of(const std::vector<ZipEntry>& entries) {
    // The high byte, 3, names Unix as the origin, which makes readers take the mode from the upper
    // half of the attributes.
    constexpr std::size_t made_on_unix = 0x0314;
    constexpr std::size_t names_are_utf8 = 0x0800;
    std::string files;
    std::string directory;
    for (const auto& [name, content, unix_mode, method] : entries) {
        // These 26 bytes are the same in the local header and in the directory. Both sizes are the
        // stored length, whatever method is claimed.
        const auto header = little_endian<2>({20, names_are_utf8, method, 0, 0x21}) +
                            little_endian<4>({crc32(content), content.size(), content.size()}) +
                            little_endian<2>({name.size(), 0});
        // Must come before `files` grows, as its size is the offset of this entry. After a first
        // entry with a 5-character name and 2 bytes of content, the next starts at 30 + 5 + 2 =
        // 37.
        directory += concat("PK\x01\x02", little_endian<2>({made_on_unix}), header, little_endian<2>({0, 0, 0}),
                            little_endian<4>({unix_mode << 16, files.size()}), name);
        files += concat("PK\x03\x04", header, name, content);
    }
    // The end record gives the directory's size and its offset, which equals the length of all
    // files. Entry counts have two bytes, so 65,535 is the most they can hold.
    return concat(files, directory, "PK\x05\x06", little_endian<2>({0, 0, entries.size(), entries.size()}),
                  little_endian<4>({directory.size(), files.size()}), little_endian<2>({0}));
}

}  // namespace foyer::test

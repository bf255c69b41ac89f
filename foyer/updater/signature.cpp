#include "foyer/updater/signature.h"

#include <sodium.h>

#include "foyer/base/base64.h"

namespace foyer {
namespace {

// Both records are an algorithm identifier, a key id, and then the key or the signature.
constexpr std::size_t ALGORITHM_SIZE = 2;
constexpr std::size_t KEY_ID_SIZE = 8;
constexpr std::size_t HEADER_SIZE = ALGORITHM_SIZE + KEY_ID_SIZE;

constexpr std::string_view SIGNS_BYTES = "Ed";
constexpr std::string_view SIGNS_DIGEST = "ED";
constexpr std::string_view TRUSTED_COMMENT_PREFIX = "trusted comment: ";
constexpr std::string_view VERSION_PREFIX = "version:";

struct UpdatePublicKey {
    std::string key_id;
    std::string key;
};

struct UpdateSignature {
    bool prehashed;
    std::string key_id;
    std::string signature;
    std::string trusted_comment;
    std::string global_signature;
};

std::unexpected<Error> invalid_encoding() { return failure("Invalid encoding in minisign data"); }

std::unexpected<Error> unsupported_algorithm() {
    return failure("This signature algorithm is not supported by this implementation");
}

bool has_known_algorithm(std::string_view record) {
    return record.starts_with(SIGNS_BYTES) || record.starts_with(SIGNS_DIGEST);
}

Result<std::string> decode_base64_text(std::string_view text) {
    auto decoded = decode_base64(text);
    if (decoded && !is_utf8(*decoded)) {
        return failure("The signature ", text, " could not be decoded, please check if it is a valid base64 string.",
                       " It must be the contents of the signature file, given as a string.");
    }
    return decoded;
}

std::optional<std::string> decode_base64_strict(std::string_view line, std::size_t size) {
    auto decoded = decode_base64(line);
    if (!decoded || decoded->size() != size) return std::nullopt;
    return std::move(*decoded);
}

/// The first lines of a file. Those it lacks are empty, which no record is.
template <std::size_t Count>
std::array<std::string_view, Count> first_lines(std::string_view text) {
    std::array<std::string_view, Count> lines;
    for (auto& line : lines) {
        const auto end = text.find('\n');
        line = text.substr(0, end);
        if (end == std::string_view::npos) break;
        if (line.ends_with('\r')) line.remove_suffix(1);
        text.remove_prefix(end + 1);
    }
    return lines;
}

Result<UpdatePublicKey> parse_public_key(std::string_view text) {
    const auto file = decode_base64_text(text);
    if (!file) return std::unexpected(file.error());
    const auto [comment, record_line] = first_lines<2>(*file);

    const auto record = decode_base64_strict(record_line, HEADER_SIZE + crypto_sign_ed25519_PUBLICKEYBYTES);
    if (!record) return invalid_encoding();
    if (!has_known_algorithm(*record)) return unsupported_algorithm();
    return UpdatePublicKey{record->substr(ALGORITHM_SIZE, KEY_ID_SIZE), record->substr(HEADER_SIZE)};
}

Result<UpdateSignature> parse_signature(std::string_view text) {
    const auto file = decode_base64_text(text);
    if (!file) return std::unexpected(file.error());
    const auto [untrusted_comment, record_line, trusted_line, global_line] = first_lines<4>(*file);

    const auto record = decode_base64_strict(record_line, HEADER_SIZE + crypto_sign_ed25519_BYTES);
    const auto global_signature = decode_base64_strict(global_line, crypto_sign_ed25519_BYTES);
    if (!record || !global_signature || !trusted_line.starts_with(TRUSTED_COMMENT_PREFIX)) return invalid_encoding();
    if (!has_known_algorithm(*record)) return unsupported_algorithm();
    return UpdateSignature{
        .prehashed = record->starts_with(SIGNS_DIGEST),
        .key_id = record->substr(ALGORITHM_SIZE, KEY_ID_SIZE),
        .signature = record->substr(HEADER_SIZE),
        .trusted_comment = std::string{trusted_line.substr(TRUSTED_COMMENT_PREFIX.size())},
        .global_signature = *global_signature,
    };
}

const unsigned char* bytes_of(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

std::string blake2b_512(std::string_view message) {
    std::array<unsigned char, 64> digest{};
    crypto_generichash_blake2b(digest.data(), digest.size(), bytes_of(message), message.size(), nullptr, 0);
    return {digest.begin(), digest.end()};
}

/// The library also refuses a scalar that is not reduced, and a key of small order such as all zeros.
bool verify_ed25519(std::string_view message, std::string_view key, std::string_view signature) {
    return crypto_sign_ed25519_verify_detached(bytes_of(signature), bytes_of(message), message.size(), bytes_of(key)) ==
           0;
}

bool verify_signature_and_comment(std::string_view package, const UpdatePublicKey& key,
                                  const UpdateSignature& signed_as) {
    if (sodium_init() < 0) return false;
    const bool package_is_signed = signed_as.prehashed
                                       ? verify_ed25519(blake2b_512(package), key.key, signed_as.signature)
                                       : verify_ed25519(package, key.key, signed_as.signature);
    return package_is_signed &&
           verify_ed25519(signed_as.signature + signed_as.trusted_comment, key.key, signed_as.global_signature);
}

bool is_same_version(std::string_view left, std::string_view right) {
    const auto left_version = SemanticVersion::parse(strip_leading(left, "v"));
    const auto right_version = SemanticVersion::parse(strip_leading(right, "v"));
    return left_version && right_version ? *left_version == *right_version : left == right;
}

Result<> check_signed_version(std::string_view trusted_comment, const AvailableUpdate& update) {
    for (const auto field : split(trusted_comment, "\t")) {
        if (!field.starts_with(VERSION_PREFIX)) continue;
        const auto signed_version = field.substr(VERSION_PREFIX.size());
        if (is_same_version(signed_version, update.version)) return {};
        return failure("The update was signed for version ", signed_version,
                       " but the update endpoint announced version ", update.version,
                       ". The endpoint response may have been tampered with to force installing a different release.");
    }
    if (!update.settings.require_signed_version) return {};
    return failure(
        "The update signature does not specify the version it was signed for, which `requireSignedVersion` requires. "
        "Re-sign and re-publish this release, or disable `requireSignedVersion`.");
}

}  // namespace

Result<> verify_update_signature(const AvailableUpdate& update, std::string_view package_bytes) {
    const auto key = parse_public_key(update.settings.pubkey);
    if (!key) return std::unexpected(key.error());
    const auto signature = parse_signature(update.signature);
    if (!signature) return std::unexpected(signature.error());

    if (signature->key_id != key->key_id) {
        return failure("The signature was created with a different key than the one provided");
    }
    if (!verify_signature_and_comment(package_bytes, *key, *signature)) {
        return failure("The signature verification failed");
    }
    return check_signed_version(signature->trusted_comment, update);
}

}  // namespace foyer

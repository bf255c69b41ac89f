/*
 * Checks which combinations of public key, signature and package the updater accepts, and with
 * which error it refuses the others. The fixture signs one package with a test publisher, and the
 * tests damage single lines or bytes of that signature before passing it to verdict. An empty
 * verdict means acceptance. The exact texts matter, because they show which check refused the
 * input and so pin the order of the checks.
 */
#include "foyer/updater/signature.h"

#include "foyer/base/base64.h"
#include "tests/support/publisher.h"
#include "tests/unit/program.h"

namespace kestrovin::test {
namespace {

const std::string PACKAGE = "MZ and the rest";

struct Signature : Test {
    // Writes the key and signature into the fixture's update, so other settings changed on it stay
    // in force for later calls in the same test.
    std::string verdict(const std::string& pubkey, const std::string& signature, const std::string& package = PACKAGE) {
        update.settings.pubkey = pubkey;
        update.signature = signature;
        return error_of(verify_update_signature(update, package));
    }

    /// The good signature with one line replaced.
    std::string with_line(std::size_t index, const std::string& line) const {
        // Index 1 is the signature record, 2 the trusted comment and 3 the signature that also
        // covers that comment. The base64 wrapping is redone, so only the chosen line differs.
        auto changed = lines;
        changed[index] = line;
        return base64(join(changed, "\n"));
    }

    /// The good signature with bytes of a record changed.
    std::string with_bytes(std::size_t index, const std::function<void(std::string&)>& change) const {
        auto record = decode_base64(lines[index]).value();
        change(record);
        return with_line(index, base64(record));
    }

    Publisher publisher;
    // Must stay below publisher, because members are initialised in the order of their
    // declaration.
    std::vector<std::string> lines = publisher.signature_lines(PACKAGE, "file:a");
    AvailableUpdate update{.version = "1.0.2", .download_url = url(ENDPOINT)};
};

/// The same signature to a verifier that does not insist on a reduced scalar.
void add_group_order_to_scalar(std::string& record) {
    const auto order = decode_base64("7dP1XBpjEljWnPei3vneFAAAAAAAAAAAAAAAAAAAABA=").value();
    // Adds with carry, lowest byte first, to the scalar in the second half of the 64-byte
    // signature. For example F0 + 20 gives 110 in hex: 10 is stored and 1 carried on. The casts
    // keep bytes above 7F from being added as negative numbers.
    for (unsigned i = 0, carry = 0; i < order.size(); ++i, carry >>= 8) {
        carry += static_cast<unsigned char>(record[32 + i]) + static_cast<unsigned char>(order[i]);
        record[32 + i] = static_cast<char>(carry);
    }
}

TEST_F(Signature, KeysAgainstSignatures) {
    const auto key = publisher.pubkey();
    const auto good = base64(join(lines, "\n"));
    const auto* encoding = "Invalid encoding in minisign data";
    const auto* algorithm = "This signature algorithm is not supported by this implementation";
    const auto* failed = "The signature verification failed";
    const auto neutral = "\x01" + std::string(31, '\0');
    // Without a test for it, this would sign any message under the neutral element as the key.
    const auto forgery = neutral + std::string(32, '\0');
    // With a zero scalar and the neutral element as both key and commitment, the signature
    // equation holds for whatever is hashed. The same bytes serve as the second signature, so only
    // an explicit test of the key can refuse this.
    const auto forged_for_neutral = base64(join({"", base64("EDkey-id-1" + forgery), lines[2], base64(forgery)}, "\n"));

    int row = 0;
    // Some rows contain two errors to show which check comes first. "!" has code 33 and "?" has
    // 63, so the message about 33 means the key is decoded before the signature. Likewise "ed?"
    // damages both algorithm and key id, and the algorithm is reported. Changing "ED" to "Ed"
    // names another supported algorithm, so that row fails only at the signature itself.
    for (const auto& [pubkey, signature, error] : std::initializer_list<std::array<std::string, 3>>{
             {key, good, ""},
             {key, base64(join(publisher.signature_lines(PACKAGE, "", "Ed"), "\n")), ""},
             {key, base64(join(lines, "\r\n") + "\r\nmore\n"), ""},
             {key, with_line(0, ""), ""},
             {"!", "?", "Invalid symbol 33, offset 0."},
             {key, good.substr(0, 8) + "\n" + good.substr(8), "Invalid symbol 10, offset 8."},
             {base64(split(decode_base64(key).value(), "\n")[1]), good, encoding},
             {publisher.pubkey_of("short"), good, encoding},
             {key, "", encoding},
             {key, with_line(1, lines[1] + " "), encoding},
             {key, with_line(2, "trusted comment:file:a"), encoding},
             {key, with_line(3, ""), encoding},
             {key, with_line(3, lines[3] + "\r"), encoding},
             {publisher.pubkey_of(neutral, "EX"), "?", algorithm},
             {key, with_bytes(1, [](auto& record) { record.replace(0, 3, "ed?"); }), algorithm},
             {Publisher{"key-id-2"}.pubkey(), good,
              "The signature was created with a different key than the one provided"},
             {Publisher{}.pubkey(), good, failed},
             {key, with_line(2, lines[2] + "x"), failed},
             {key, with_bytes(1, [](auto& record) { record[1] = 'd'; }), failed},
             {key, with_bytes(1, [](auto& record) { record[10] ^= 1; }), failed},
             {key, with_bytes(3, [](auto& record) { record[63] ^= 1; }), failed},
             {key, with_bytes(3, add_group_order_to_scalar), failed},
             {publisher.pubkey_of(neutral), forged_for_neutral, failed},
         }) {
        EXPECT_EQ(verdict(pubkey, signature), error) << "row " << row;
        ++row;
    }
    EXPECT_EQ(verdict(key, good, PACKAGE + "!"), failed);
    EXPECT_THAT(verdict(key, "/w=="),
                StartsWith("The signature /w== could not be decoded, please check if it is a valid base64 string. "));
}

TEST_F(Signature, MustBeForTheAnnouncedVersion) {
    // Signs the package afresh with the given comment, so the signature is valid and the version
    // field alone decides.
    const auto verdict_on = [&](const std::string& comment) {
        return verdict(publisher.pubkey(), publisher.signature(PACKAGE, comment));
    };
    // All pass: a comment without the field, a name in another case, extra leading "v"s, and a
    // wrong version in a later field. Fields are separated by tabs and the first version counts.
    for (const auto* comment : {"", "Version:9", "file:a\tversion:vv1.0.2\t", "version:1.0.2\tversion:9"}) {
        EXPECT_EQ(verdict_on(comment), "") << comment;
    }
    // The matching second field must not rescue a wrong first one. Build metadata, a leading space
    // and an empty value all count as different, and the error quotes the value as it was signed.
    for (const std::string version : {"v1.0.1", "1.0.2+7", " 1.0.2", ""}) {
        EXPECT_EQ(verdict_on("version:" + version + "\tversion:1.0.2"),
                  "The update was signed for version " + version +
                      " but the update endpoint announced version 1.0.2. "
                      "The endpoint response may have been tampered with to force installing a different release.");
    }
    // From here on a missing version is refused, whereas the loop above accepted it.
    update.settings.require_signed_version = true;
    EXPECT_EQ(verdict_on("version:1.0.2"), "");
    EXPECT_THAT(verdict_on("file:a"),
                StartsWith("The update signature does not specify the version it was signed for"));
}

}  // namespace
}  // namespace kestrovin::test

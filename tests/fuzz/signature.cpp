/*
 * Checks signature verification from both sides with one key pair kept for the whole run. Texts
 * derived from the input must fail as a signature and as a public key, while a signature freshly
 * made over the input must pass.
 */
#include "foyer/updater/signature.h"

#include "tests/fuzz/fuzzer.h"
#include "tests/support/publisher.h"

using namespace foyer;

namespace {

bool verifies(const std::string& pubkey, const std::string& signature, std::string_view package) {
    AvailableUpdate update{
        .version = "1.0.2", .download_url = Url::parse("about:blank").value(), .signature = signature};
    update.settings.pubkey = pubkey;
    return verify_update_signature(update, package).has_value();
}

}  // namespace

// The input is tried as each text, as each file, and as a change to a genuine signature file.
void fuzz(std::string_view input) {
    static const test::Publisher publisher;
    static const auto key = publisher.pubkey();
    static const auto genuine = join(publisher.signature_lines("genuine", "version:1.0.2"), "\n");

    auto changed = genuine;
    // A zero byte leaves its character unchanged, and an empty input leaves the whole file
    // genuine. Even that must fail below, because it signs "genuine" and not "forged".
    for (std::size_t i = 0; i < std::min(input.size(), changed.size()); ++i) changed[i] ^= input[i];
    for (const auto& text : {std::string{input}, test::base64(input), test::base64(changed)}) {
        require(!verifies(key, text, "forged"), "nothing verifies that the key did not sign");
        require(!verifies(text, test::base64(genuine), "genuine"), "a signature verifies under no other key");
    }

    // Inputs with line breaks, a "version:" marker or invalid UTF-8 are left out of the round
    // trip.
    if (input.contains('\n') || input.contains('\r') || input.contains("version:") || !is_utf8(input)) return;
    require(verifies(key, publisher.signature(input, input), input), "what the key signed verifies");
}

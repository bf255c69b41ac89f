// time-verification PACKAGE PUBKEY SIGNATURE: prints the seconds that it takes to verify a package that is in memory,
// as it is in the program.

#include <iostream>

#include "foyer/base/files.h"
#include "foyer/updater/signature.h"

using namespace foyer;

int main(int count, char** arguments) {
    if (count != 4) return 2;
    const auto package = read_file(arguments[1]).value();
    AvailableUpdate update{
        .version = "1.0.2", .download_url = Url::parse("about:blank").value(), .signature = arguments[3]};
    update.settings.pubkey = arguments[2];

    const auto start = std::chrono::steady_clock::now();
    if (!verify_update_signature(update, package)) return 1;
    std::cout << std::chrono::duration<double>{std::chrono::steady_clock::now() - start}.count() << '\n';
}

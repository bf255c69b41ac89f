/*
 * Unpacks each input into a scratch folder twice, once as raw archive bytes and once as the entry
 * names of a well-formed zip, then checks the paths that the fake platform recorded.
 */
#include "foyer/updater/archive.h"

#include "tests/fuzz/fuzzer.h"
#include "tests/support/fake_platform.h"
#include "tests/support/publisher.h"

using namespace foyer;
namespace fs = std::filesystem;

// The input is tried as an archive, and as the names in a sound one, which gets past the checksums.
void fuzz(std::string_view input) {
    static test::FakePlatform platform;
    const auto folder = platform.temporary / "folder";

    std::vector<test::ZipEntry> entries;
    // Only the first 200 bytes become names, one entry per line.
    for (const auto name : split(input.substr(0, 200), "\n")) entries.push_back({std::string{name}});

    for (const auto& archive : {std::string{input}, test::zip_of(entries)}) {
        fs::create_directory(folder);
        platform.created.clear();
        extract_archive(archive, folder, platform);
        for (const auto& path : platform.created) {
            // Normalising first exposes a climb: folder/a/../../x becomes ../x relative to the
            // folder, whose first part is "..".
            const auto inside = path.lexically_normal().lexically_relative(folder);
            require(!inside.empty() && *inside.begin() != "..", "nothing is written outside the folder");
            require(!to_utf8(inside).contains('\\') && !to_utf8(inside).contains(':'), "nor would it be on Windows");
        }
        fs::remove_all(folder);
    }
}

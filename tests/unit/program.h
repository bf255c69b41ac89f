#pragma once

#include <gmock/gmock.h>

#include "foyer/base/files.h"
#include "lib/build_settings.h"
#include "lib/context.h"
#include "lib/run.h"
#include "tests/support/fake_platform.h"

namespace kestrovin::test {

using namespace foyer;
using namespace foyer::test;
using namespace std::literals;
using namespace testing;
namespace fs = std::filesystem;

inline const std::string ORIGIN = "https://app.kestrovin.example";
inline const std::string ENDPOINT = "https://download.kestrovin.example/desktop/latest.json";

inline Url url(std::string_view text) { return Url::parse(text).value(); }

template <class Value>
std::string error_of(const Result<Value>& result) {
    return result ? "" : result.error().text;
}

/// The value's holder fails while holding it.
template <class Value>
void poison(Guarded<Value>& guarded) {
    try {
        const auto lock = guarded.lock();
        throw 0;
    } catch (int) {  // NOLINT(bugprone-empty-catch)
    }
}

struct Ending {
    int code;
    std::string errors{};

    bool operator==(const Ending&) const = default;
    friend void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.code << ", " << ending.errors; }
};

/// Runs something that ends the process, and catches its exit code and its standard error.
Ending ending_of(const std::function<void()>& work);

/// The whole program on the fake platform, with no update on offer.
struct Program {
    Program() { fake.replies[ENDPOINT] = {204}; }

    /// Starts the program, calls `script` on its main thread once it is set up, and then lets it end.
    Ending run(const std::function<void(const AppHandle&)>& script);
    /// The same, with a script that only waits for the tasks.
    Ending run();

    FakeWindow& main() { return fake.window("Kestrovin"); }
    FakeWindow& panel() { return fake.window("Panel front office"); }
    fs::path data_folder() const { return fake.roaming.value() / "example.kestrovin.desktop"; }

    FakePlatform fake;
    Json updater_section = configuration_record().plugins.at("updater");
    std::function<void(Builder&)> add_more = [](Builder&) {};
};

}  // namespace kestrovin::test

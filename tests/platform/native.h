#pragma once

#include <gmock/gmock.h>

#include "foyer/base/files.h"
#include "foyer/platform/platform.h"
#include "tests/support/fake_platform.h"

namespace foyer::test {

using namespace std::literals;
using namespace testing;

inline const Platform native = native_platform();

/// An empty value removes the variable.
void set_environment_variable(const std::string& name, const std::string& value);

/// Runs the event loop until the condition holds, and fails the test if it never does.
inline void run_until(const std::function<bool()>& condition) {
    const auto deadline = native.system.now() + 60s;
    bool holds = false;
    native.loop.run([&] {
        holds = holds || condition();
        if (holds || native.system.now() > deadline) {
            native.loop.quit();
        } else {
            std::this_thread::sleep_for(1ms);
            native.loop.wake();
        }
    });
    EXPECT_TRUE(holds);
}

/// An address on one of the servers that run.py provides.
inline Url peer(const std::string& name, const std::string& path = "/echo") {
    return Url::parse(native.system.environment_variable("PEER_" + name).value() + path).value();
}

struct Outcome {
    std::optional<HttpFailure> failure;
    HttpHead head;
    std::string body;
};

inline Outcome get(const HttpRequest& request, std::size_t enough = SIZE_MAX) {
    Outcome outcome;
    const auto on_head = [&](const HttpHead& head) {
        outcome.head = head;
        return true;
    };
    const auto on_body_chunk = [&](std::string_view chunk) { return (outcome.body += chunk).size() < enough; };
    if (const auto result = native.network.get(request, {on_head, on_body_chunk}); !result)
        outcome.failure = result.error();
    return outcome;
}

/// A window that is not shown yet.
inline std::unique_ptr<Window> new_window(std::function<void()> on_close_requested = [] {}) {
    run_until([] { return true; });
    const WindowSettings settings{"Vila Désa", {500, 400}, {300, 200}};
    return native.windows
        .create_window(settings, native.windows.load_default_window_icon(), std::move(on_close_requested))
        .value();
}

}  // namespace foyer::test

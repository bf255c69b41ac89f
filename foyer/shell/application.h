#pragma once

#include "foyer/bridge/page_bridge.h"
#include "foyer/shell/context.h"
#include "foyer/shell/extension.h"
#include "foyer/shell/main_thread_queue.h"
#include "foyer/shell/window_store.h"

namespace foyer {

/// The main thread's boundary: if `work` fails fatally, the failure is reported and the process ends.
template <class Work>
auto or_exit(System& system, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const std::exception& error) {
        report(error.what());
        system.exit_process(FATAL_EXIT_CODE);
        std::unreachable();
    }
}

struct Handlers {
    std::function<Result<>(const AppHandle&)> setup;
    std::vector<std::function<void(const WebViewWindow&, WindowEvent&)>> window_event;
    std::vector<std::function<void(const AppHandle&, const MenuEvent&)>> menu_event;
};

/// What a `Builder` builds. A program runs it, and otherwise works through an `AppHandle`; the data members are for
/// the shell's own classes.
class Application {
public:
    Application(const Platform& platform, AppContext context, std::string invoke_key,
                std::unique_ptr<SharedStates> states, Handlers handlers);

    AppHandle handle() { return AppHandle{*this}; }

    /// Sets the application up, runs it until its last window has closed, and ends the process.
    [[noreturn]] void run(const std::function<void(const AppHandle&, RunEvent)>& on_run_event);

    Result<> add_extension(std::unique_ptr<Extension> extension);
    std::vector<std::string> startup_scripts() const;
    void clean_up_before_exit();

    /// Makes a callback fit to hand to the platform, through whose frames no exception may travel.
    template <class Callback>
    auto guard(Callback callback) {
        return [this, callback](const auto&... arguments) {
            const MainThreadQueue::Pause pause{queue};
            return or_exit(platform.system, [&] { return callback(arguments...); });
        };
    }

    const Platform platform;
    AppContext context;  // Its authority has moved into the bridge.
    const Handlers handlers;
    const std::unique_ptr<SharedStates> states;
    MainThreadQueue queue;
    PageBridge bridge;
    WindowStore windows;

private:
    Result<Json> handle_command(std::string_view command, const Json& arguments);

    bool m_cleaned_up = false;
    std::vector<std::unique_ptr<Extension>> m_extensions;
};

}  // namespace foyer

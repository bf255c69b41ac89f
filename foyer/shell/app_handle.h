#pragma once

#include <filesystem>
#include <functional>

#include "foyer/base/diagnostics.h"
#include "foyer/platform/platform.h"
#include "foyer/shell/events.h"
#include "foyer/shell/shared_states.h"

namespace foyer {

class Application;
class Extension;
class WebViewWindow;
struct Grant;
struct PackageDetails;
struct ShellConfig;
struct WebViewWindowSettings;

/// The running application, which lasts until the process ends. Any thread may copy and use a handle.
class AppHandle {
public:
    explicit AppHandle(Application& application) : m_application(&application) {}

    const ShellConfig& config() const;
    const PackageDetails& package() const;
    /// The user's roaming folder for this program. It may not exist yet.
    std::optional<std::filesystem::path> app_data_folder() const;

    System& system() const;
    Network& network() const;
    Desktop& desktop() const;

    template <class State, class... Arguments>
    void manage(Arguments&&... arguments) const {
        states().manage<State>(std::forward<Arguments>(arguments)...);
    }

    template <class State>
    State* find_state() const {
        return states().find<State>();
    }

    /// For a state that must be there.
    template <class State>
    State& state() const {
        auto* state = find_state<State>();
        if (!state) fatal("the shared state ", typeid(State).name(), " is not registered");
        return *state;
    }

    /// For the main thread only.
    Result<> add_extension(std::unique_ptr<Extension> extension) const;
    void add_grant(const Grant& grant) const;

    std::optional<WebViewWindow> window(std::string_view label) const;
    /// Fails if the label is taken, or once the last window has closed.
    Result<WebViewWindow> build_window(WebViewWindowSettings settings) const;

    Result<Position> cursor_position() const;
    Result<Monitor> monitor_at(Position point) const;
    Result<Monitor> primary_monitor() const;

    /// Runs a task on a thread of its own. Nobody waits for it, and a fatal error in it ends the task alone.
    Result<> spawn(std::function<void()> task) const;
    Result<> post_to_main_thread(std::function<void()> job) const;
    /// Tells the menu-event handlers, on the main thread, that a menu item was chosen.
    Result<> emit_menu_event(MenuEvent event) const;

    /// Hides every window, closes its view, and lets the extensions and the web engine finish. For the exit event only.
    void clean_up_before_exit() const;

private:
    SharedStates& states() const;

    Application* m_application;
};

}  // namespace foyer

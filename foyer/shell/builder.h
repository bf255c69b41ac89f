#pragma once

#include "foyer/shell/application.h"

namespace foyer {

/// Collects what an application is made of. Nothing is active before `build`.
class Builder {
public:
    explicit Builder(const Platform& platform) : m_platform(platform), m_invoke_key(make_invoke_key(platform.system)) {}

    void add_extension(std::unique_ptr<Extension> extension) { m_extensions.push_back(std::move(extension)); }

    template <class State, class... Arguments>
    void manage(Arguments&&... arguments) {
        m_states->manage<State>(std::forward<Arguments>(arguments)...);
    }

    void set_setup(decltype(Handlers::setup) hook) { m_handlers.setup = std::move(hook); }

    void add_window_event_handler(decltype(Handlers::window_event)::value_type handler) {
        m_handlers.window_event.push_back(std::move(handler));
    }

    void add_menu_event_handler(decltype(Handlers::menu_event)::value_type handler) {
        m_handlers.menu_event.push_back(std::move(handler));
    }

    /// Initialises the extensions in the order in which they were added, and stops at the first that fails.
    Result<std::unique_ptr<Application>> build(AppContext context) &&;

private:
    Platform m_platform;
    std::string m_invoke_key;
    std::vector<std::unique_ptr<Extension>> m_extensions;
    std::unique_ptr<SharedStates> m_states = std::make_unique<SharedStates>();
    Handlers m_handlers;
};

}  // namespace foyer

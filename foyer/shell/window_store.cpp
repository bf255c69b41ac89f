#include "foyer/shell/window_store.h"

#include "foyer/shell/application.h"

namespace foyer {
namespace {

/// One script that runs the given ones in order, in the top-level page only, and goes on after one that throws. It has
/// no function around them, whose text, with the invoke key in it, a page might get to read.
std::string join_for_top_level(const std::vector<std::string>& scripts) {
    std::string joined = "if (window === window.top) {\n";
    for (const auto& script : scripts) {
        joined += concat("try {\n", script, "\n} catch (error) { console.error(error); }\n");
    }
    return joined + "}";
}

}  // namespace

std::optional<WebViewWindow> WindowStore::find(std::string_view label) {
    const std::lock_guard hold{m_mutex};
    const auto found = m_windows.find(label);
    if (found == m_windows.end()) return std::nullopt;
    return WebViewWindow{m_application, found->second};
}

Result<WebViewWindow> WindowStore::build(WebViewWindowSettings settings) {
    if (m_windows.contains(settings.label)) return failure("a window labelled ", settings.label, " already exists");
    const auto& platform = m_application.platform;
    const auto open = std::make_shared<OpenWindow>(OpenWindow{std::move(settings)});
    WebViewWindow handle{m_application, open};

    auto window = platform.windows.create_window(open->settings.window, m_application.context.default_window_icon,
                                                 m_application.guard([=, this] { on_close_requested(handle); }));
    if (!window) return std::unexpected(window.error());
    open->window = std::move(*window);

    m_is_making_a_view = true;
    auto view =
        platform.web.create_view(*open->window, view_settings(open->settings), view_events(handle, open->settings));
    m_is_making_a_view = false;
    if (!view) return std::unexpected(view.error());
    open->view = std::move(*view);

    {
        const std::lock_guard hold{m_mutex};
        m_windows.emplace(handle.label(), open);
    }
    if (open->settings.visibility == Visibility::Shown) open->window->show();
    return handle;
}

void WindowStore::destroy(const WebViewWindow& window) {
    {
        // Taken out under the lock, and destroyed outside it.
        std::shared_ptr<OpenWindow> open;
        const std::lock_guard hold{m_mutex};
        open = std::move(m_windows.extract(window.label()).mapped());
    }
    WindowEvent event{WindowEvent::Kind::Destroyed};
    raise(window, event);

    if (!m_windows.empty()) return;
    // Closed here and not when the loop returns: a task must not slip in a window that keeps the process alive unseen.
    m_application.queue.close();
    m_application.platform.loop.quit();
}

void WindowStore::hide_all_and_close_views() {
    for (const auto& [label, open] : m_windows) {
        open->window->hide();
        open->view.reset();
    }
}

WebViewSettings WindowStore::view_settings(const WebViewWindowSettings& settings) const {
    const auto& platform = m_application.platform;
    const auto* builtin = std::get_if<BuiltinPath>(&settings.start_address);

    auto profile_folder = platform.system.local_data_folder();
    if (profile_folder) *profile_folder /= path_from_utf8(m_application.context.config.identifier) / "web-view";

    auto scripts = m_application.startup_scripts();
    scripts.insert(scripts.end(), settings.initialisation_scripts.begin(), settings.initialisation_scripts.end());

    return {
        .start_address = builtin ? concat(platform.web.builtin_origin(), "/", builtin->path)
                                 : std::get<Url>(settings.start_address).text(),
        .user_agent = settings.user_agent,
        .profile_folder = std::move(profile_folder),
        .startup_script = join_for_top_level(scripts),
    };
}

// The settings outlive the view, and with it these functions.
WebViewEvents WindowStore::view_events(const WebViewWindow& window, const WebViewWindowSettings& settings) const {
    const auto on_navigation = [window, &settings](const std::string& address) {
        const auto url = Url::parse(address);
        return !url || !settings.on_navigation || settings.on_navigation(window.app(), *url);
    };
    const auto on_new_window = [window, &settings](const std::string& address) {
        const bool has_no_address = address.empty() || address == "about:blank#blocked";
        const auto url = Url::parse(has_no_address ? "about:blank" : address);
        if (url && settings.on_new_window) settings.on_new_window(window.app(), *url);
    };
    const auto on_page_load = [window, &settings](PageLoad load) {
        if (settings.on_page_load) settings.on_page_load(window, load);
    };
    return {
        .on_navigation = m_application.guard(on_navigation),
        .on_new_window = m_application.guard(on_new_window),
        .on_page_load = m_application.guard(on_page_load),
        .on_message = m_application.guard(std::bind_front(&WindowStore::on_message, this, window)),
        .on_builtin_request = m_application.guard(std::bind_front(serve_builtin_page, *m_application.context.assets)),
    };
}

void WindowStore::on_close_requested(const WebViewWindow& window) const {
    WindowEvent event{WindowEvent::Kind::CloseRequested};
    raise(window, event);
    if (event.keep_open) return;
    window.destroy();

    // That job waits behind a view that is being made, and the last window need not wait for one that nobody will see.
    const bool is_last = m_windows.size() == 1 && m_windows.contains(window.label());
    if (is_last && m_is_making_a_view) m_application.platform.loop.quit();
}

void WindowStore::on_message(const WebViewWindow& window, const std::string& sender, const std::string& message) const {
    std::optional<Caller> caller;
    if (const auto page = Url::parse(sender)) {
        const auto is_local = page->text().starts_with(concat(m_application.platform.web.builtin_origin(), "/"));
        caller = Caller{window.label(), *page, is_local};
    }
    if (auto reply = m_application.bridge.receive(caller, message)) window.evaluate(std::move(*reply));
}

void WindowStore::raise(const WebViewWindow& window, WindowEvent& event) const {
    for (const auto& handler : m_application.handlers.window_event) handler(window, event);
}

}  // namespace foyer

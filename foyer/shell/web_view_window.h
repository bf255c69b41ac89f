#pragma once

#include <variant>

#include "foyer/base/url.h"
#include "foyer/shell/app_handle.h"

namespace foyer {

/// A path into the table of built-in assets, such as "index.html".
struct BuiltinPath {
    std::string path;

    bool operator==(const BuiltinPath&) const = default;
};

using StartAddress = std::variant<Url, BuiltinPath>;

/// The shell opens no window for a page. A handler that wants the address shown does that itself.
enum class NewWindowResponse { Deny };

enum class Visibility { Shown, Hidden };

/// The handlers are optional, and are called on the main thread.
struct WebViewWindowSettings {
    std::string label;
    StartAddress start_address;
    WindowSettings window;
    Visibility visibility = Visibility::Shown;
    std::string user_agent{};
    /// For the top-level page only.
    std::vector<std::string> initialisation_scripts{};
    /// Asked about the top-level page only. False refuses the navigation.
    std::function<bool(const AppHandle&, const Url&)> on_navigation{};
    std::function<NewWindowResponse(const AppHandle&, const Url&)> on_new_window{};
    std::function<void(const WebViewWindow&, PageLoad)> on_page_load{};
};

struct OpenWindow;

/// Refers to a window and its web view without keeping them alive. Any thread may use it: on the main thread things
/// happen at once; from another, a request is posted and a query waits for its answer. Both fail once the window or
/// the event loop is gone.
class WebViewWindow {
public:
    WebViewWindow(Application& application, const std::shared_ptr<OpenWindow>& window);

    AppHandle app() const { return AppHandle{*m_application}; }
    const std::string& label() const { return m_label; }

    Result<> show() const;
    Result<> hide() const;
    Result<> unminimise() const;
    Result<> set_focus() const;
    Result<> set_size(Size inner_size) const;
    Result<> set_position(Position outer_position) const;
    Result<> navigate(const Url& url) const;
    Result<> evaluate(std::string script) const;
    /// Always posted, because the window may be in the middle of an event. No close request is raised.
    Result<> destroy() const;

    Result<bool> is_visible() const;
    Result<Size> inner_size() const;
    Result<Size> outer_size() const;
    Result<Monitor> current_monitor() const;
    Result<Url> current_url() const;

private:
    Result<> request(std::function<void(OpenWindow&)> action) const;
    template <class Answer>
    Result<Answer> query(const std::function<Result<Answer>(OpenWindow&)>& question) const;

    Application* m_application;
    std::string m_label;
    std::weak_ptr<OpenWindow> m_window;  // locked on the main thread only, so that the window also dies there
};

}  // namespace foyer

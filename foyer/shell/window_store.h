#pragma once

#include <map>
#include <mutex>

#include "foyer/shell/web_view_window.h"

namespace foyer {

struct OpenWindow {
    WebViewWindowSettings settings;
    std::unique_ptr<Window> window{};
    std::unique_ptr<WebView> view{};
};

/// The application's windows by label. Any thread may call `find`; the rest is for the main thread.
class WindowStore {
public:
    explicit WindowStore(Application& application) : m_application(application) {}

    std::optional<WebViewWindow> find(std::string_view label);
    Result<WebViewWindow> build(WebViewWindowSettings settings);
    /// Ends the event loop with the last window.
    void destroy(const WebViewWindow& window);
    /// For windows that are still there when the queue has closed.
    void hide_all_and_close_views();

private:
    WebViewSettings view_settings(const WebViewWindowSettings& settings) const;
    WebViewEvents view_events(const WebViewWindow& window, const WebViewWindowSettings& settings) const;
    void on_close_requested(const WebViewWindow& window) const;
    void on_message(const WebViewWindow& window, const std::string& sender, const std::string& message) const;
    void raise(const WebViewWindow& window, WindowEvent& event) const;

    Application& m_application;
    std::mutex m_mutex;  // The main thread is the only writer, and reads without it.
    std::map<std::string, std::shared_ptr<OpenWindow>, std::less<>> m_windows;
    bool m_is_making_a_view = false;
};

}  // namespace foyer

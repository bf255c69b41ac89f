#pragma once

#include "foyer/platform/web_view.h"
#include "foyer/platform/windows/web_view_kit.h"

namespace foyer {

/// The binding to WebView2.
class WindowsWebEngine final : public WebEngine {
public:
    Result<std::unique_ptr<WebView>> create_view(Window& window, const WebViewSettings& settings,
                                                 WebViewEvents events) override;
    std::string builtin_origin() override { return concat("http://", BUILTIN_HOST); }
    std::string message_function() override { return "window.chrome.webview.postMessage.bind(window.chrome.webview)"; }
    /// With its last view closed, the runtime's own process writes the profile and ends.
    void shut_down() override { m_environment.Reset(); }

private:
    /// Made for the first view, whose profile folder then holds for all.
    ComPtr<ICoreWebView2Environment> m_environment;
};

}  // namespace foyer

#pragma once

#include "foyer/platform/web_view.h"

namespace foyer {

/// The place for the binding to WebView2, which is not written yet: no view can be created. It will have to
/// confine the scripts to the top-level page itself, keep a refused navigation's request from going out, and subclass
/// the window to follow its size and focus.
class WindowsWebEngine final : public WebEngine {
public:
    Result<std::unique_ptr<WebView>> create_view(Window&, const WebViewSettings&, WebViewEvents) override {
        return failure("this build has no binding to WebView2, so it cannot show pages");
    }

    std::string builtin_origin() override { return concat("http://", BUILTIN_HOST); }
    std::string message_function() override { return "window.chrome.webview.postMessage.bind(window.chrome.webview)"; }
    void shut_down() override {}
};

}  // namespace foyer

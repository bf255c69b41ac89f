#pragma once

#include "foyer/platform/web_view.h"

class QWebEngineProfile;

namespace foyer {

class LinuxWebEngine final : public WebEngine {
public:
    LinuxWebEngine();

    Result<std::unique_ptr<WebView>> create_view(Window& window, const WebViewSettings& settings,
                                                 WebViewEvents events) override;
    std::string builtin_origin() override;
    std::string message_function() override;
    void shut_down() override;

private:
    /// Made for the first view, whose user agent, folder and built-in pages then hold for all.
    QWebEngineProfile* m_profile = nullptr;
};

}  // namespace foyer

#pragma once

#include <map>

#include "foyer/platform/web_view.h"
#include "foyer/platform/windows/web_view_kit.h"

namespace foyer {

/// Turns the events of one WebView2 view into `WebViewEvents`. The view's handlers share it, and may outlast the view.
class WebViewListener : public std::enable_shared_from_this<WebViewListener> {
public:
    WebViewListener(ComPtr<ICoreWebView2Environment> environment, std::string builtin_origin, WebViewEvents events)
        : m_environment(std::move(environment)),
          m_builtin_origin(std::move(builtin_origin)),
          m_events(std::move(events)) {}

    HRESULT listen_to(ICoreWebView2_22& view);
    /// From now on nobody is asked or told, and whatever the page tries is refused.
    void stop_events() { m_events.reset(); }

private:
    template <class View, class Wanted, class Event>
    HRESULT subscribe(ICoreWebView2_22& view, HRESULT (STDMETHODCALLTYPE View::*add)(Wanted*, EventRegistrationToken*),
                      const IID& id, void (WebViewListener::*on_event)(Event&));

    void on_navigation_starting(ICoreWebView2NavigationStartingEventArgs& event);
    void on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs& event);
    void on_external_scheme(ICoreWebView2LaunchingExternalUriSchemeEventArgs& event);
    void on_new_window(ICoreWebView2NewWindowRequestedEventArgs& event);
    void on_message(ICoreWebView2WebMessageReceivedEventArgs& event);
    void on_request(ICoreWebView2WebResourceRequestedEventArgs& event);

    void respond(ICoreWebView2WebResourceRequestedEventArgs& event, int status, const wchar_t* reason,
                 const std::optional<BuiltinPage>& page = std::nullopt);

    ComPtr<ICoreWebView2Environment> m_environment;
    std::string m_builtin_origin;
    std::optional<WebViewEvents> m_events;
    /// The navigations that have started and not completed, each with the address that it was refused, if any.
    std::map<UINT64, std::optional<std::string>> m_open_navigations;
};

}  // namespace foyer

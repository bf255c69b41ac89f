#include "foyer/platform/windows/web_view_listener.h"

#include <shlwapi.h>

#include <algorithm>

#include "foyer/base/url.h"

namespace foyer {
namespace {

std::string without_fragment(const std::string& address) { return address.substr(0, address.find('#')); }

}  // namespace

template <class View, class Wanted, class Event>
HRESULT WebViewListener::subscribe(ICoreWebView2_22& view,
                                   HRESULT (STDMETHODCALLTYPE View::*add)(Wanted*, EventRegistrationToken*),
                                   const IID& id, void (WebViewListener::*on_event)(Event&)) {
    const auto handler = Handler<Wanted>::make(
        id, [self = shared_from_this(), on_event](ICoreWebView2*, Event* event) { (*self.*on_event)(*event); });
    EventRegistrationToken token{};  // Not kept, because closing the view releases its handlers.
    return (view.*add)(handler.Get(), &token);
}

HRESULT WebViewListener::listen_to(ICoreWebView2_22& view) {
    const std::array results{
        subscribe(view, &ICoreWebView2::add_NavigationStarting, IID_ICoreWebView2NavigationStartingEventHandler,
                  &WebViewListener::on_navigation_starting),
        subscribe(view, &ICoreWebView2::add_NavigationCompleted, IID_ICoreWebView2NavigationCompletedEventHandler,
                  &WebViewListener::on_navigation_completed),
        subscribe(view, &ICoreWebView2_18::add_LaunchingExternalUriScheme,
                  IID_ICoreWebView2LaunchingExternalUriSchemeEventHandler, &WebViewListener::on_external_scheme),
        subscribe(view, &ICoreWebView2::add_NewWindowRequested, IID_ICoreWebView2NewWindowRequestedEventHandler,
                  &WebViewListener::on_new_window),
        subscribe(view, &ICoreWebView2::add_WebMessageReceived, IID_ICoreWebView2WebMessageReceivedEventHandler,
                  &WebViewListener::on_message),
        subscribe(view, &ICoreWebView2::add_WebResourceRequested, IID_ICoreWebView2WebResourceRequestedEventHandler,
                  &WebViewListener::on_request),
        // Any document may be one that was refused.
        view.AddWebResourceRequestedFilterWithRequestSourceKinds(
            L"*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT),
        // A worker's request may come to every view, and each gives the same answer.
        view.AddWebResourceRequestedFilterWithRequestSourceKinds(widen(m_builtin_origin + "/*").c_str(),
                                                                 COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                                                                 COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL),
    };
    const auto failed = std::ranges::find_if(results, [](HRESULT result) { return FAILED(result); });
    return failed == results.end() ? S_OK : *failed;
}

// A redirect comes here again, under the id of its navigation.
void WebViewListener::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs& event) {
    const auto address = read_text(event, &ICoreWebView2NavigationStartingEventArgs::get_Uri);
    const bool allowed = address && m_events && m_events->on_navigation(*address);
    if (!allowed) event.put_Cancel(TRUE);

    UINT64 id = 0;
    if (FAILED(event.get_NavigationId(&id))) return;
    const bool was_at_rest = m_open_navigations.empty();
    auto& refused = m_open_navigations[id];
    if (address && !allowed) refused = without_fragment(*address);
    if (was_at_rest && m_events) m_events->on_page_load(PageLoad::Started);
}

void WebViewListener::on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs& event) {
    UINT64 id = 0;
    if (FAILED(event.get_NavigationId(&id)) || m_open_navigations.erase(id) == 0) return;
    if (m_open_navigations.empty() && m_events) m_events->on_page_load(PageLoad::Finished);
}

// Frames come here too, unasked. Only the navigation policy hands addresses to other programs.
void WebViewListener::on_external_scheme(ICoreWebView2LaunchingExternalUriSchemeEventArgs& event) {
    event.put_Cancel(TRUE);
}

void WebViewListener::on_new_window(ICoreWebView2NewWindowRequestedEventArgs& event) {
    event.put_Handled(TRUE);  // or the runtime opens a popup
    const auto address = read_text(event, &ICoreWebView2NewWindowRequestedEventArgs::get_Uri);
    if (address && m_events) m_events->on_new_window(*address);
}

void WebViewListener::on_message(ICoreWebView2WebMessageReceivedEventArgs& event) {
    const auto sender = read_text(event, &ICoreWebView2WebMessageReceivedEventArgs::get_Source);
    const auto text = read_text(event, &ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString);
    if (text && m_events) m_events->on_message(sender.value_or(""), *text);
}

// A request that gets no response here goes to the network, even that of a cancelled navigation.
void WebViewListener::on_request(ICoreWebView2WebResourceRequestedEventArgs& event) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    if (FAILED(event.get_Request(request.GetAddressOf()))) return;
    const auto address = read_text(*request.Get(), &ICoreWebView2WebResourceRequest::get_Uri);
    if (!address) return;

    const auto was_refused = [&](const auto& navigation) { return navigation.second == without_fragment(*address); };
    if (std::ranges::any_of(m_open_navigations, was_refused)) {
        respond(event, 204, L"No Content");
    } else if (const auto url = Url::parse(*address); url && url->origin() == m_builtin_origin) {
        const auto page = m_events ? m_events->on_builtin_request(*address) : std::nullopt;
        respond(event, page ? 200 : 404, page ? L"OK" : L"Not Found", page);
    }
}

void WebViewListener::respond(ICoreWebView2WebResourceRequestedEventArgs& event, int status, const wchar_t* reason,
                              const std::optional<BuiltinPage>& page) {
    ComPtr<IStream> content;
    if (page) {
        // Not by Attach, which in MinGW adds a reference.
        const auto& bytes = page->bytes;
        *content.GetAddressOf() = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    }
    const auto headers = widen(page ? concat("Content-Type: ", page->content_type) : "Cache-Control: no-store");

    ComPtr<ICoreWebView2WebResourceResponse> response;
    const auto result = m_environment->CreateWebResourceResponse(content.Get(), status, reason, headers.c_str(),
                                                                 response.GetAddressOf());
    if (SUCCEEDED(result)) event.put_Response(response.Get());
}

}  // namespace foyer

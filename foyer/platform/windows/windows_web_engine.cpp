#include "foyer/platform/windows/windows_web_engine.h"

#include <commctrl.h>

#include "foyer/platform/windows/web_view_listener.h"

namespace foyer {
namespace {

/// Makes an asynchronous call by handing `start` a handler, and turns the message loop until that has got its value.
template <class Wanted, class Value>
HRESULT wait_for(const IID& id, Value& value, const std::function<HRESULT(Wanted*)>& start) {
    // On the heap, because the handler may still run after the wait has been given up.
    struct Outcome {
        std::optional<HRESULT> result;
        Value value;
    };
    const auto outcome = std::make_shared<Outcome>();
    auto on_completed = [outcome = outcome](HRESULT result, auto* given) {
        outcome->result = SUCCEEDED(result) && !given ? E_POINTER : result;
        if (SUCCEEDED(result) && given) outcome->value = given;
        PostMessageW(nullptr, WM_NULL, 0, 0);  // GetMessageW does not return for a message that was sent.
    };
    const auto started = start(Handler<Wanted>::make(id, std::move(on_completed)).Get());
    if (FAILED(started)) return started;

    // A runtime that has let go of the handler will not call it any more.
    for (MSG message{}; !outcome->result && outcome.use_count() > 1;) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            PostQuitMessage(0);  // It was meant for the event loop.
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    value = outcome->value;
    return outcome->result.value_or(E_ABORT);
}

HRESULT create_environment(const std::filesystem::path& profile_folder, ComPtr<ICoreWebView2Environment>& environment) {
    return wait_for<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, environment, [&](auto* handler) {
            return CreateCoreWebView2EnvironmentWithOptions(nullptr, profile_folder.c_str(), nullptr, handler);
        });
}

std::unexpected<Error> explain(HRESULT result, const std::filesystem::path& profile_folder) {
    const auto reason = os_failure(result).error().text;
    if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || result == HRESULT_FROM_WIN32(ERROR_PRODUCT_UNINSTALLED)) {
        return failure("the WebView2 Runtime was not found, and must be installed or updated");
    }
    if (result == E_NOINTERFACE) return failure("the WebView2 Runtime is too old, and must be installed or updated");
    if (result == E_ACCESSDENIED || result == HRESULT_FROM_WIN32(ERROR_FILE_EXISTS) || result == E_UNEXPECTED) {
        return failure("the profile folder ", to_utf8(profile_folder), " cannot be written: ", reason);
    }
    return failure("WebView2 could not make a view: ", reason);
}

/// Once it is open, a call into the runtime fails only if the browser process has died. Nothing is done about that.
class WindowsWebView final : public WebView {
public:
    WindowsWebView(HWND window, std::shared_ptr<WebViewListener> listener)
        : m_window(window), m_listener(std::move(listener)) {}

    ~WindowsWebView() override {
        // First, because closing turns the message loop.
        m_listener->stop_events();
        RemoveWindowSubclass(m_window, on_window_message, 0);
        if (m_controller) m_controller->Close();
    }

    HRESULT open(ICoreWebView2Environment& environment, const WebViewSettings& settings) {
        auto result = create(environment);
        if (SUCCEEDED(result)) result = configure(settings.user_agent);
        if (SUCCEEDED(result)) result = add_startup_script(settings.startup_script);
        if (SUCCEEDED(result)) result = m_listener->listen_to(*m_view.Get());
        if (SUCCEEDED(result)) result = follow_window();
        // Last, because the first page gets only what is in place when it starts.
        if (SUCCEEDED(result)) result = m_view->Navigate(widen(settings.start_address).c_str());
        return result;
    }

    void navigate(const std::string& address) override { m_view->Navigate(widen(address).c_str()); }

    void evaluate(const std::string& script) override {
        const auto handler = Handler<ICoreWebView2ExecuteScriptCompletedHandler>::make(
            IID_ICoreWebView2ExecuteScriptCompletedHandler, [](HRESULT, LPCWSTR) {});
        m_view->ExecuteScript(widen(script).c_str(), handler.Get());
    }

    std::string current_address() override { return read_text(*m_view.Get(), &ICoreWebView2::get_Source).value_or(""); }

private:
    HRESULT create(ICoreWebView2Environment& environment) {
        auto result = wait_for<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
            IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, m_controller,
            [&](auto* handler) { return environment.CreateCoreWebView2Controller(m_window, handler); });
        ComPtr<ICoreWebView2> view;
        if (SUCCEEDED(result)) result = m_controller->get_CoreWebView2(view.GetAddressOf());
        if (SUCCEEDED(result)) result = query_interface(*view.Get(), IID_ICoreWebView2_22, m_view);
        return result;
    }

    HRESULT configure(const std::string& user_agent) {
        ComPtr<ICoreWebView2Settings> basic;
        ComPtr<ICoreWebView2Settings2> settings;
        auto result = m_view->get_Settings(basic.GetAddressOf());
        if (SUCCEEDED(result)) result = query_interface(*basic.Get(), IID_ICoreWebView2Settings2, settings);
        if (SUCCEEDED(result)) result = settings->put_UserAgent(widen(user_agent).c_str());
        if (SUCCEEDED(result)) result = settings->put_IsStatusBarEnabled(FALSE);
        if (SUCCEEDED(result)) result = settings->put_AreHostObjectsAllowed(FALSE);
#ifdef NDEBUG
        if (SUCCEEDED(result)) result = settings->put_AreDevToolsEnabled(FALSE);
#endif
        return result;
    }

    HRESULT add_startup_script(const std::string& script) {
        std::wstring script_id;
        return wait_for<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
            IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, script_id,
            [&](auto* handler) { return m_view->AddScriptToExecuteOnDocumentCreated(widen(script).c_str(), handler); });
    }

    HRESULT follow_window() {
        if (!SetWindowSubclass(m_window, on_window_message, 0, reinterpret_cast<DWORD_PTR>(this))) return E_FAIL;
        return show();
    }

    // A view made under a hidden window can stay blank, so this is repeated at each showing. Nothing ever makes the
    // view invisible: that would slow its page down, and a minimised window is to go on getting notifications.
    HRESULT show() {
        const auto result = fill_window();
        return SUCCEEDED(result) ? m_controller->put_IsVisible(TRUE) : result;
    }

    HRESULT fill_window() {
        if (IsIconic(m_window)) return S_OK;
        RECT area{};
        return GetClientRect(m_window, &area) ? m_controller->put_Bounds(area) : E_FAIL;
    }

    static LRESULT CALLBACK on_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                              DWORD_PTR view) {
        auto& self = *reinterpret_cast<WindowsWebView*>(view);
        if (message == WM_SIZE) {
            self.fill_window();
        } else if (message == WM_MOVE || message == WM_MOVING) {
            self.m_controller->NotifyParentWindowPositionChanged();
        } else if (message == WM_SETFOCUS) {
            self.m_controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        } else if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<WINDOWPOS*>(lparam)->flags & SWP_SHOWWINDOW)) {
            self.show();
        }
        return DefSubclassProc(window, message, wparam, lparam);
    }

    HWND m_window;
    std::shared_ptr<WebViewListener> m_listener;
    ComPtr<ICoreWebView2Controller> m_controller;
    ComPtr<ICoreWebView2_22> m_view;
};

}  // namespace

Result<std::unique_ptr<WebView>> WindowsWebEngine::create_view(Window& window, const WebViewSettings& settings,
                                                               WebViewEvents events) {
    // Given none, the runtime would keep a profile beside the executable, for all users alike.
    const auto& folder = settings.profile_folder;
    if (!folder) return failure("the user has no local application-data folder to hold the profile folder");
    if (!m_environment) {
        if (const auto result = create_environment(*folder, m_environment); FAILED(result))
            return explain(result, *folder);
    }

    auto view = std::make_unique<WindowsWebView>(
        static_cast<HWND>(window.native_handle()),
        std::make_shared<WebViewListener>(m_environment, builtin_origin(), std::move(events)));
    if (const auto result = view->open(*m_environment.Get(), settings); FAILED(result)) return explain(result, *folder);
    return view;
}

}  // namespace foyer

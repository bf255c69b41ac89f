// Takes the place of the WebView2 Runtime behind Microsoft's own loader. It shows no page. It tells the test of every
// call and of every breach of the runtime's rules, and raises what the test orders: lines of JSON over a loopback
// connection, whose other end is stand_in_runtime.py.

#define CINTERFACE  // Each interface is then a table of named slots.

#include <winsock2.h>

#include <WebView2.h>
#include <commctrl.h>

#include <algorithm>
#include <codecvt>
#include <deque>
#include <functional>
#include <locale>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

using Json = nlohmann::json;

SOCKET connection;
DWORD creating_thread;
/// "failing" has results by the name of the call; "lacking" names an interface; "dead" and "hasty" are flags.
Json mood;

void tell(const Json& news) {
    const auto line = news.dump() + "\n";
    send(connection, line.data(), line.size(), 0);
}

HRESULT fault(const std::string& text) {
    tell({{"fault", text}});
    return E_UNEXPECTED;
}

Json next_order() {
    std::string line;
    for (char c = 0; recv(connection, &c, 1, 0) == 1 && c != '\n';) line += c;
    return Json::parse(line, nullptr, /*allow_exceptions=*/false);
}

/// A reference to one of the program's objects. By the time it is given back, it must be the last.
template <class Interface>
std::shared_ptr<Interface> hold(Interface* object) {
    object->lpVtbl->AddRef(object);
    return {object, [](Interface* held) {
                if (held->lpVtbl->Release(held) != 0) fault("the program never releases an object of its own");
            }};
}

template <class Handler>
std::shared_ptr<Handler> hold(Handler* handler, const IID& id) {
    void* same = nullptr;
    if (handler->lpVtbl->QueryInterface(handler, id, &same) != S_OK) fault("a handler denies its own interface");
    if (same) handler->lpVtbl->Release(handler);
    return hold(handler);
}

struct View {
    int number;
    HWND window;
    bool is_closed = false;
    std::map<std::string, std::function<void(const Json& facts)>> events{};
    std::vector<std::shared_ptr<ICoreWebView2ExecuteScriptCompletedHandler>> running_scripts{};
};

/// Any of the runtime's objects. It is never freed, so that a call after its last release can be noticed.
struct Object {
    const void* table;
    View* view;
    /// What its getters give, by their names.
    Json facts;
    ULONG references = 1;
};

std::deque<View> views;
std::deque<Object> objects;
/// Gives the waiting handler its result. Clearing this lets go of the handler without calling it.
std::function<void(HRESULT)> unfinished;
std::vector<std::shared_ptr<IStream>> streams;

Object& object_of(void* pointer) { return *static_cast<Object*>(pointer); }

Json describe(const auto&) { return nullptr; }
Json describe(int number) { return number; }
Json describe(RECT area) { return {area.left, area.top, area.right, area.bottom}; }
Json describe(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
    return kinds & COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT ? "pages" : "no pages";
}

Json describe(COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    return context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL        ? "all"
           : context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT ? "document"
                                                                   : "other";
}

Json describe(LPCWSTR text) {
    return text ? Json(std::wstring_convert<std::codecvt_utf8_utf16<wchar_t>>{}.to_bytes(text)) : Json{};
}

Json describe(IStream* stream) {
    if (!stream) return nullptr;
    streams.push_back(hold(stream));
    std::string bytes(1 << 20, '\0');
    ULONG size = 0;
    stream->lpVtbl->Read(stream, bytes.data(), bytes.size(), &size);
    return bytes.substr(0, size);
}

HRESULT admit(const Object& object, const std::string& call, const Json& arguments) {
    if (GetCurrentThreadId() != creating_thread) return fault(call + " on another thread");
    if (object.references == 0) return fault(call + " after the last release");
    if (object.view && object.view->is_closed) return fault(call + " after Close");
    tell({{"call", call}, {"view", object.view ? Json(object.view->number) : Json{}}, {"arguments", arguments}});
    if (mood["dead"] == true && call != "Close") return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    return mood["failing"].value(call, S_OK);
}

/// Fills a slot. The body, which may give a result, runs only if the call is in order and is not meant to fail.
template <class Interface, class... Arguments, class Body>
void serve(HRESULT (*&slot)(Interface*, Arguments...), const char* name, Body) {
    static const std::string call = name;
    slot = [](Interface* self, Arguments... arguments) -> HRESULT {
        auto& object = object_of(self);
        if (const auto result = admit(object, call, Json::array({describe(arguments)...})); FAILED(result))
            return result;
        if constexpr (std::is_void_v<decltype(Body{}(object, arguments...))>) {
            return Body{}(object, arguments...), S_OK;
        } else {
            return Body{}(object, arguments...);
        }
    };
}

HRESULT give(const Json& fact, LPWSTR* text) {
    if (!fact.is_string()) return E_INVALIDARG;
    const auto wide = std::wstring_convert<std::codecvt_utf8_utf16<wchar_t>>{}.from_bytes(fact.get<std::string>());
    *text = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(wchar_t)));
    std::copy_n(wide.c_str(), wide.size() + 1, *text);
    return S_OK;
}

HRESULT give(const Json& fact, UINT64* number) { return *number = fact, S_OK; }

#define SERVE(slot, ...) serve(table.slot, #slot, __VA_ARGS__)
#define ACCEPT(slot) SERVE(slot, [](auto&&...) {})
#define GIVE(slot) SERVE(slot, [](Object& object, auto* value) { return give(object.facts[#slot], value); })
#define RAISE(event)                                                                                         \
    SERVE(add_##event, [](Object& object, auto* handler, EventRegistrationToken*) {                          \
        object.view->events[#event] = raiser(object, hold(handler, IID_ICoreWebView2##event##EventHandler)); \
    })

ULONG release(void* self) {
    auto& object = object_of(self);
    if (GetCurrentThreadId() != creating_thread) fault("a release on another thread");
    if (object.references == 0) return fault("one release too many"), 0;
    --object.references;
    tell({{"held", std::ranges::count_if(objects, &Object::references)}});
    return object.references;
}

HRESULT query_interface(void* self, const IID& id, void** result) {
    const auto* name = InlineIsEqualGUID(id, IID_ICoreWebView2_22)         ? "ICoreWebView2_22"
                       : InlineIsEqualGUID(id, IID_ICoreWebView2Settings2) ? "ICoreWebView2Settings2"
                                                                           : nullptr;
    const bool is_environment = InlineIsEqualGUID(id, IID_ICoreWebView2Environment);
    *result = nullptr;
    if (!is_environment && (!name || mood["lacking"] == name)) return E_NOINTERFACE;
    ++object_of(self).references;
    *result = self;
    return S_OK;
}

template <class Table>
void fill(Table& table);

/// An object whose slots all fail the test, except those that `fill` knows.
template <class Interface>
Interface* make(View* view, const Json& facts = {}) {
    using Table = std::remove_cvref_t<decltype(*Interface{}.lpVtbl)>;
    static const auto table = [] {
        std::array<HRESULT (*)(), sizeof(Table) / sizeof(void*)> slots;
        slots.fill([] { return fault(std::string{"an unexpected call of "} + typeid(Interface).name()); });
        auto table = std::bit_cast<Table>(slots);
        table.QueryInterface = [](Interface* self, const IID& id, void** out) {
            return query_interface(self, id, out);
        };
        table.AddRef = [](Interface* self) { return ++object_of(self).references; };
        table.Release = [](Interface* self) { return release(self); };
        fill(table);
        return table;
    }();
    objects.push_back({&table, view, facts});
    tell({{"held", std::ranges::count_if(objects, &Object::references)}});
    return reinterpret_cast<Interface*>(&objects.back());
}

template <class Handler, class Event>
void invoke(Handler* handler, HRESULT (*slot)(Handler*, ICoreWebView2*, Event*), Object& sender, const Json& facts) {
    auto* event = make<Event>(sender.view, facts);
    if (FAILED(slot(handler, reinterpret_cast<ICoreWebView2*>(&sender), event))) fault("a handler failed");
    release(event);
}

auto raiser(Object& sender, auto handler) {
    return [&sender, handler](const Json& facts) { invoke(handler.get(), handler->lpVtbl->Invoke, sender, facts); };
}

/// When the test says so, or in a hasty mood before the call has returned.
template <class Value, class Handler>
void complete_later(Handler* handler, const IID& id, View* view) {
    const auto complete = [handler, view](HRESULT result) {
        if constexpr (std::is_same_v<Value, LPCWSTR>) {
            handler->lpVtbl->Invoke(handler, result, SUCCEEDED(result) ? L"1" : nullptr);
        } else {
            auto* value = SUCCEEDED(result) ? make<Value>(view) : nullptr;
            if (view && value) tell({{"open", view->number}});
            handler->lpVtbl->Invoke(handler, result, value);
            if (value) release(value);
        }
    };
    if (mood["hasty"] == true) return complete(S_OK);
    unfinished = [complete, held = hold(handler, id)](HRESULT result) { complete(result); };
}

void finish(HRESULT result) {
    if (unfinished) std::exchange(unfinished, nullptr)(result);
}

LRESULT on_parent_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
    if (message == WM_DESTROY && window == views.back().window) finish(E_ABORT);
    return DefSubclassProc(window, message, wparam, lparam);
}

template <>
void fill(ICoreWebView2NavigationStartingEventArgsVtbl& table) {
    GIVE(get_Uri), GIVE(get_NavigationId), ACCEPT(put_Cancel);
}

template <>
void fill(ICoreWebView2NavigationCompletedEventArgsVtbl& table) {
    GIVE(get_NavigationId);
}

template <>
void fill(ICoreWebView2LaunchingExternalUriSchemeEventArgsVtbl& table) {
    ACCEPT(put_Cancel);
}

template <>
void fill(ICoreWebView2NewWindowRequestedEventArgsVtbl& table) {
    GIVE(get_Uri), ACCEPT(put_Handled);
}

template <>
void fill(ICoreWebView2WebMessageReceivedEventArgsVtbl& table) {
    GIVE(get_Source), GIVE(TryGetWebMessageAsString);
}

template <>
void fill(ICoreWebView2WebResourceRequestVtbl& table) {
    GIVE(get_Uri);
}

template <>
void fill(ICoreWebView2WebResourceResponseVtbl&) {}

template <>
void fill(ICoreWebView2WebResourceRequestedEventArgsVtbl& table) {
    SERVE(get_Request, [](Object& event, auto** request) {
        *request = make<ICoreWebView2WebResourceRequest>(event.view, event.facts);
    });
    SERVE(put_Response, [](Object&, auto* response) {
        return response && object_of(response).references > 0 ? S_OK : fault("a response that is none");
    });
}

template <>
void fill(ICoreWebView2Settings2Vtbl& table) {
    ACCEPT(put_UserAgent), ACCEPT(put_IsStatusBarEnabled), ACCEPT(put_AreHostObjectsAllowed);
    ACCEPT(put_AreDevToolsEnabled);
}

template <>
void fill(ICoreWebView2_22Vtbl& table) {
    RAISE(NavigationStarting), RAISE(NavigationCompleted), RAISE(LaunchingExternalUriScheme);
    RAISE(NewWindowRequested), RAISE(WebMessageReceived), RAISE(WebResourceRequested);
    ACCEPT(AddWebResourceRequestedFilterWithRequestSourceKinds), ACCEPT(Navigate);
    SERVE(get_Source, [](Object&, LPWSTR* address) { return give(mood["source"], address); });
    SERVE(get_Settings, [](Object& object, ICoreWebView2Settings** settings) {
        *settings = reinterpret_cast<ICoreWebView2Settings*>(make<ICoreWebView2Settings2>(object.view));
    });
    SERVE(AddScriptToExecuteOnDocumentCreated, [](Object& object, LPCWSTR, auto* handler) {
        complete_later<LPCWSTR>(handler, IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                                object.view);
    });
    SERVE(ExecuteScript, [](Object& object, LPCWSTR, auto* handler) {
        object.view->running_scripts.push_back(hold(handler, IID_ICoreWebView2ExecuteScriptCompletedHandler));
    });
}

/// It turns the message loop, and what was on its way still arrives.
void close(Object& controller) {
    auto& view = *controller.view;
    if (!IsWindow(view.window)) fault("a view outlived its window");
    if (&view == &views.back()) finish(E_ABORT);
    for (const auto& handler : view.running_scripts) handler->lpVtbl->Invoke(handler.get(), E_ABORT, nullptr);
    if (view.events.contains("NavigationStarting")) {
        view.events["NavigationStarting"]({{"get_Uri", "about:blank#closing"}, {"get_NavigationId", 0}});
        tell({{"closing", view.number}});
    }
    view.is_closed = true;
    for (const UINT message : {WM_SIZE, WM_MOVE, WM_SETFOCUS}) SendMessageW(view.window, message, 0, 0);
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
    view.running_scripts.clear();
    view.events.clear();
}

template <>
void fill(ICoreWebView2ControllerVtbl& table) {
    ACCEPT(put_Bounds), ACCEPT(put_IsVisible), ACCEPT(MoveFocus), ACCEPT(NotifyParentWindowPositionChanged);
    SERVE(Close, [](Object& controller) { close(controller); });
    SERVE(get_CoreWebView2, [](Object& controller, ICoreWebView2** view) {
        *view = reinterpret_cast<ICoreWebView2*>(make<ICoreWebView2_22>(controller.view));
    });
}

template <>
void fill(ICoreWebView2EnvironmentVtbl& table) {
    SERVE(CreateCoreWebView2Controller, [](Object&, HWND window, auto* handler) {
        views.push_back({static_cast<int>(views.size()), window});
        SetWindowSubclass(window, on_parent_message, 0, 0);
        complete_later<ICoreWebView2Controller>(handler, IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                                &views.back());
    });
    SERVE(CreateWebResourceResponse, [](Object&, IStream*, int, LPCWSTR reason, LPCWSTR headers, auto** response) {
        if (!reason || !*reason || !headers || !*headers) fault("a response without its reason phrase or headers");
        *response = make<ICoreWebView2WebResourceResponse>(nullptr);
    });
}

LRESULT on_order(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_APP) return DefWindowProcW(window, message, wparam, lparam);
    const std::unique_ptr<Json> owner{reinterpret_cast<Json*>(lparam)};
    auto& order = *owner;
    if (order.contains("mood")) mood.update(order["mood"]);
    if (order.contains("finish")) finish(order["finish"]);
    if (order.contains("forget")) unfinished = nullptr;
    if (order.contains("raise")) {
        auto& events = views.at(order["view"]).events;
        if (const auto event = events.find(order["raise"]); event != events.end()) event->second(order["facts"]);
    }
    streams.clear();
    tell({{"done", true}});
    return 0;
}

void connect_to_the_test() {
    WSADATA ignored;
    WSAStartup(MAKEWORD(2, 2), &ignored);
    sockaddr_in test{AF_INET, htons(std::stoi(std::getenv("STAND_IN_PORT"))), {}, {}};
    test.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connection = socket(AF_INET, SOCK_STREAM, 0);
    connect(connection, reinterpret_cast<sockaddr*>(&test), sizeof test);
    const BOOL on = TRUE;
    setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    creating_thread = GetCurrentThreadId();
    mood = next_order();

    const HWND window = CreateWindowW(L"Message", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(on_order));
    std::thread{[window] {
        for (Json order; (order = next_order()).is_object();) {
            // A message that is sent does not make GetMessageW return.
            const auto deliver = order.contains("finish") ? SendNotifyMessageW : PostMessageW;
            deliver(window, WM_APP, 0, reinterpret_cast<LPARAM>(new Json(order)));
        }
    }}.detach();
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT CreateWebViewEnvironmentWithOptionsInternal(
    bool, int, LPCWSTR profile_folder, IUnknown*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    if (!creating_thread) connect_to_the_test();
    APTTYPE apartment{};
    APTTYPEQUALIFIER qualifier{};
    if (FAILED(CoGetApartmentType(&apartment, &qualifier)) || apartment == APTTYPE_MTA) return CO_E_NOTINITIALIZED;

    const auto result = admit({nullptr, nullptr, {}}, "CreateEnvironment", Json::array({describe(profile_folder)}));
    if (FAILED(result)) return result;
    complete_later<ICoreWebView2Environment>(handler, IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                             nullptr);
    return S_OK;
}

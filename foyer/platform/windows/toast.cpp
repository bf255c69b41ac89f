#include "foyer/platform/windows/toast.h"

#include "foyer/platform/windows/win32.h"

#include <inspectable.h>
#include <roapi.h>
#include <winstring.h>
#include <wrl/client.h>

// The compiler has no declarations for toasts. These hold each interface up to the last method used here. They stand
// outside the unnamed namespace, where the optimiser would conclude that nothing implements them.
namespace foyer::winrt {

struct XmlDocument : IInspectable {
    static constexpr IID id{0xf7f3a506, 0x1e87, 0x42d6, {0xbc, 0xfb, 0xb8, 0xc8, 0x09, 0xfa, 0x54, 0x94}};
};

struct XmlDocumentIo : IInspectable {
    static constexpr IID id{0x6cd0e74e, 0xee65, 0x4489, {0x9e, 0xbf, 0xca, 0x43, 0xe8, 0x7b, 0xa6, 0x37}};
    virtual HRESULT STDMETHODCALLTYPE LoadXml(HSTRING text) = 0;
};

struct ToastFactory : IInspectable {
    static constexpr IID id{0x04124b20, 0x82c6, 0x4229, {0xb1, 0x09, 0xfd, 0x9e, 0xd4, 0x66, 0x2b, 0x53}};
    virtual HRESULT STDMETHODCALLTYPE CreateToastNotification(XmlDocument* document, IInspectable** toast) = 0;
};

struct ToastNotifier : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Show(IInspectable* toast) = 0;
};

struct ToastManager : IInspectable {
    static constexpr IID id{0x50ac103f, 0xd235, 0x4598, {0xbb, 0xef, 0x98, 0xfe, 0x4d, 0x1a, 0x3a, 0xd4}};
    virtual HRESULT STDMETHODCALLTYPE unused_slot() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateToastNotifierWithId(HSTRING identifier, ToastNotifier** notifier) = 0;
};

}  // namespace foyer::winrt

namespace foyer {
namespace {

using Microsoft::WRL::ComPtr;

// Windows drops a toast of more than 5 KB. These fit however they are escaped, and are more than a toast displays.
constexpr std::size_t TITLE_MAX_CHARS = 200;
constexpr std::size_t BODY_MAX_CHARS = 700;

// Toasts stay in the notification centre only for a program that names an activator. No server need stand behind it.
constexpr auto ACTIVATOR_ID = L"{C76C683A-B3CA-43AD-A81E-5539E577C05E}";

Owned<HSTRING, WindowsDeleteString> runtime_string(std::string_view text) {
    const auto wide = widen(text);
    HSTRING string = nullptr;
    WindowsCreateString(wide.data(), wide.size(), &string);
    return Owned<HSTRING, WindowsDeleteString>{string};
}

template <class Wanted>
HRESULT get_factory(std::string_view class_name, ComPtr<Wanted>& factory) {
    return RoGetActivationFactory(runtime_string(class_name).get(), Wanted::id,
                                  reinterpret_cast<void**>(factory.GetAddressOf()));
}

template <class Wanted>
HRESULT get_interface(const ComPtr<IInspectable>& object, ComPtr<Wanted>& wanted) {
    return object->QueryInterface(Wanted::id, reinterpret_cast<void**>(wanted.GetAddressOf()));
}

HRESULT load_document(const std::string& text, ComPtr<winrt::XmlDocument>& document) {
    ComPtr<IInspectable> object;
    ComPtr<winrt::XmlDocumentIo> loader;
    auto result = RoActivateInstance(runtime_string("Windows.Data.Xml.Dom.XmlDocument").get(), object.GetAddressOf());
    if (SUCCEEDED(result)) result = get_interface(object, loader);
    if (SUCCEEDED(result)) result = loader->LoadXml(runtime_string(text).get());
    if (SUCCEEDED(result)) result = get_interface(object, document);
    return result;
}

std::string escape_for_xml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (std::string_view{"&<>\r\n\t"}.contains(c)) {
            escaped += concat("&#", std::to_string(c), ";");
        } else {
            // XML has no way to write the other controls, nor the two characters below.
            escaped += static_cast<unsigned char>(c) < ' ' ? "\uFFFD" : std::string{c};
        }
    }
    return replace_all(replace_all(escaped, "\xEF\xBF\xBE", "\uFFFD"), "\xEF\xBF\xBF", "\uFFFD");
}

}  // namespace

std::string toast_document(std::string_view title, std::string_view body) {
    return concat(R"(<toast><visual><binding template="ToastGeneric"><text>)",
                  escape_for_xml(first_characters(title, TITLE_MAX_CHARS)), "</text><text>",
                  escape_for_xml(first_characters(body, BODY_MAX_CHARS)), "</text></binding></visual></toast>");
}

void register_for_toasts(const std::string& identifier, const std::string& display_name) {
    const auto key = widen(concat(R"(Software\Classes\AppUserModelId\)", identifier));
    const auto set = [&](const wchar_t* name, const std::wstring& text) {
        RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, text.c_str(),
                        (text.size() + 1) * sizeof(wchar_t));
    };
    set(L"DisplayName", widen(display_name));
    set(L"CustomActivator", ACTIVATOR_ID);
}

Result<> show_toast(const std::string& identifier, const std::string& document) {
    // Keeps the multi-threaded apartment, to which any plain thread then belongs, for the rest of the process.
    static CO_MTA_USAGE_COOKIE cookie;
    static const HRESULT apartment = CoIncrementMTAUsage(&cookie);

    ComPtr<winrt::XmlDocument> xml;
    ComPtr<winrt::ToastFactory> factory;
    ComPtr<IInspectable> toast;
    ComPtr<winrt::ToastManager> manager;
    ComPtr<winrt::ToastNotifier> notifier;
    auto result = apartment;
    if (SUCCEEDED(result)) result = load_document(document, xml);
    if (SUCCEEDED(result)) result = get_factory("Windows.UI.Notifications.ToastNotification", factory);
    if (SUCCEEDED(result)) result = factory->CreateToastNotification(xml.Get(), toast.GetAddressOf());
    if (SUCCEEDED(result)) result = get_factory("Windows.UI.Notifications.ToastNotificationManager", manager);
    if (SUCCEEDED(result))
        result = manager->CreateToastNotifierWithId(runtime_string(identifier).get(), notifier.GetAddressOf());
    if (SUCCEEDED(result)) result = notifier->Show(toast.Get());
    if (FAILED(result)) return os_failure(result);
    return {};
}

}  // namespace foyer

#pragma once

// Microsoft's WebView2 kit, and the helpers for it that MinGW lacks.

#include "foyer/platform/windows/win32.h"

#include <objbase.h>
#include <wrl/client.h>

#include <WebView2.h>

#include <atomic>
#include <functional>
#include <optional>

#include "foyer/base/diagnostics.h"

namespace foyer {

using Microsoft::WRL::ComPtr;

/// Implements one of the kit's handler interfaces with a function object.
template <class Wanted, class Signature = decltype(&Wanted::Invoke)>
class Handler;

template <class Wanted, class... Arguments>
class Handler<Wanted, HRESULT (STDMETHODCALLTYPE Wanted::*)(Arguments...)> final : public Wanted {
public:
    using Function = std::function<void(Arguments...)>;

    static ComPtr<Wanted> make(const IID& id, Function function) { return new Handler{id, std::move(function)}; }

    HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override {
        return completes([&] { m_function(arguments...); }) ? S_OK : E_FAIL;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(const IID& id, void** object) override {
        *object = id == m_id || id == IID_IUnknown ? static_cast<Wanted*>(this) : nullptr;
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }

    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

private:
    Handler(const IID& id, Function function) : m_id(id), m_function(std::move(function)) {}

    IID m_id;
    Function m_function;
    std::atomic<ULONG> m_references = 0;
};

/// `ComPtr::As` needs `__uuidof`, which MinGW does not have for the kit's interfaces.
template <class Wanted>
HRESULT query_interface(IUnknown& object, const IID& id, ComPtr<Wanted>& wanted) {
    return object.QueryInterface(id, reinterpret_cast<void**>(wanted.ReleaseAndGetAddressOf()));
}

/// Nothing if the getter fails.
template <class Object, class Owner>
std::optional<std::string> read_text(Object& object, HRESULT (STDMETHODCALLTYPE Owner::*getter)(LPWSTR*)) {
    LPWSTR text = nullptr;
    if (FAILED((object.*getter)(&text)) || !text) return std::nullopt;
    return narrow(Owned<LPWSTR, CoTaskMemFree>{text}.get());
}

}  // namespace foyer

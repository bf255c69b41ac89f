#pragma once

#include <windows.h>

#include <array>
#include <memory>

#include "foyer/base/result.h"

namespace foyer {

template <auto release>
struct Releaser {
    void operator()(auto handle) const { release(handle); }
};

/// Owns a handle, and gives it back with `release`.
template <class Handle, auto release>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, Releaser<release>>;

using UniqueHandle = Owned<HANDLE, CloseHandle>;

inline std::wstring widen(std::string_view text) {
    std::wstring wide(text.size(), L'\0');
    const auto size = static_cast<int>(text.size());
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), size));
    return wide;
}

/// An unpaired surrogate becomes U+FFFD.
inline std::string narrow(std::wstring_view wide) {
    std::string text(3 * wide.size(), '\0');
    text.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                                    static_cast<int>(text.size()), nullptr, nullptr));
    return text;
}

inline std::unexpected<Error> os_failure(DWORD code = GetLastError()) {
    std::array<wchar_t, 1024> message{};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, message.data(),
                   message.size(), nullptr);
    return failure(trim(narrow(message.data())), " (os error ", std::to_string(static_cast<int>(code)), ")");
}

}  // namespace foyer

#pragma once

#include <functional>
#include <optional>

#include "foyer/platform/windows/win32.h"

namespace foyer {

/// A window handle whose messages go to a function object, until the owner is destroyed and takes the window with it.
class MessageWindow {
public:
    /// Nothing stands for the system's default handling.
    using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM, LPARAM)>;

    struct Frame {
        std::wstring title;
        DWORD style;
        DWORD extended_style;
    };

    /// With a frame, a hidden top-level window. Without, one that exists only for its messages.
    MessageWindow(const std::wstring& class_name, const std::optional<Frame>& frame, Handler handler);
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    ~MessageWindow();

    /// Null if the system refused, and the last error then tells why.
    HWND get() const { return m_handle; }

private:
    static LRESULT CALLBACK procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam);

    Handler m_handler;
    HWND m_handle = nullptr;
};

}  // namespace foyer

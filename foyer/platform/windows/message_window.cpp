#include "foyer/platform/windows/message_window.h"

namespace foyer {

MessageWindow::MessageWindow(const std::wstring& class_name, const std::optional<Frame>& frame, Handler handler)
    : m_handler(std::move(handler)) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    window_class.lpszClassName = class_name.c_str();
    RegisterClassW(&window_class);  // Fails harmlessly from the second time on.

    const auto& [title, style, extended_style] = frame.value_or(Frame{});
    m_handle = CreateWindowExW(extended_style, class_name.c_str(), title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, frame ? nullptr : HWND_MESSAGE, nullptr,
                               window_class.hInstance, nullptr);
    if (m_handle) SetWindowLongPtrW(m_handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MessageWindow::~MessageWindow() {
    if (!m_handle) return;
    SetWindowLongPtrW(m_handle, GWLP_USERDATA, 0);
    DestroyWindow(m_handle);
}

LRESULT CALLBACK MessageWindow::procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    const auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    const auto result = self ? self->m_handler(message, wparam, lparam) : std::nullopt;
    return result ? *result : DefWindowProcW(handle, message, wparam, lparam);
}

}  // namespace foyer

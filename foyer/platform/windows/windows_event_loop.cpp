#include "foyer/platform/windows/windows_event_loop.h"

#include <objbase.h>

#include "foyer/base/diagnostics.h"

namespace foyer {
namespace {

constexpr UINT WM_WAKE = WM_APP;

}  // namespace

WindowsEventLoop::WindowsEventLoop()
    : m_window(L"foyer-event-loop", std::nullopt, [this](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
          if (message != WM_WAKE) return std::nullopt;
          m_wake_is_posted = false;
          if (m_on_wake) m_on_wake();
          return 0;
      }) {}

void WindowsEventLoop::run(std::function<void()> on_wake) {
    if (!m_window.get()) fatal("cannot create the event loop's window");
    // The web view and the shell's handlers both expect this kind of apartment, until the process ends.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    m_on_wake = std::move(on_wake);
    wake();
    for (MSG message; GetMessageW(&message, nullptr, 0, 0) > 0;) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    m_on_wake = nullptr;
}

void WindowsEventLoop::wake() {
    // One at a time: the system's queue has a limit.
    if (m_wake_is_posted.exchange(true)) return;
    if (!PostMessageW(m_window.get(), WM_WAKE, 0, 0)) m_wake_is_posted = false;
}

void WindowsEventLoop::quit() { PostQuitMessage(0); }

}  // namespace foyer

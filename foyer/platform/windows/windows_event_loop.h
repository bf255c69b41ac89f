#pragma once

#include <atomic>

#include "foyer/platform/event_loop.h"
#include "foyer/platform/windows/message_window.h"

namespace foyer {

class WindowsEventLoop final : public EventLoop {
public:
    WindowsEventLoop();

    void run(std::function<void()> on_wake) override;
    void wake() override;
    void quit() override;

private:
    std::function<void()> m_on_wake;
    std::atomic<bool> m_wake_is_posted = false;
    /// Wakes go to a window, because the loop that the system runs while the user drags one drops thread messages.
    MessageWindow m_window;
};

}  // namespace foyer

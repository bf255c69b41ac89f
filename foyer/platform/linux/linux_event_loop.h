#pragma once

#include "foyer/platform/event_loop.h"
#include "foyer/platform/linux/posix.h"

namespace foyer {

/// The toolkit starts with the first `run`, so a second copy of the program never pays for it.
class LinuxEventLoop final : public EventLoop {
public:
    LinuxEventLoop();

    void run(std::function<void()> on_wake) override;
    void wake() override;
    void quit() override;

    static void stop_toolkit();

private:
    FileDescriptor m_wakes;
};

}  // namespace foyer

#pragma once

#include <functional>

#include "foyer/platform/interface.h"

namespace foyer {

class EventLoop : public Interface {
public:
    /// Delivers events on the calling thread until `quit`. Calls `on_wake` once at the start and after every `wake`.
    virtual void run(std::function<void()> on_wake) = 0;
    /// May be called from any thread, also before and after `run`. Wakes that come close together may count as one.
    virtual void wake() = 0;
    virtual void quit() = 0;
};

}  // namespace foyer

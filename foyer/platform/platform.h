#pragma once

#include "foyer/platform/desktop.h"
#include "foyer/platform/event_loop.h"
#include "foyer/platform/network.h"
#include "foyer/platform/system.h"
#include "foyer/platform/web_view.h"
#include "foyer/platform/window.h"

namespace foyer {

/// Everything that the shell asks of the computer, as plain operations with no decisions in them.
struct Platform {
    System& system;
    Network& network;
    Desktop& desktop;
    EventLoop& loop;
    WindowSystem& windows;
    WebEngine& web;
};

/// The platform that this executable was built for. It lasts as long as the process.
Platform native_platform();

}  // namespace foyer

#include "foyer/platform/platform.h"
#include "foyer/platform/windows/windows_desktop.h"
#include "foyer/platform/windows/windows_event_loop.h"
#include "foyer/platform/windows/windows_network.h"
#include "foyer/platform/windows/windows_system.h"
#include "foyer/platform/windows/windows_web_engine.h"
#include "foyer/platform/windows/windows_window_system.h"

namespace foyer {

Platform native_platform() {
    static WindowsSystem system;
    static WindowsNetwork network{system};
    static WindowsDesktop desktop;
    static WindowsEventLoop loop;
    static WindowsWindowSystem windows;
    static WindowsWebEngine web;
    return {system, network, desktop, loop, windows, web};
}

}  // namespace foyer

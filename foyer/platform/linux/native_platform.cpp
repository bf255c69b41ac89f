/*
 * Builds the Linux platform at the first call and hands out references to the same static objects
 * at every later one, so copies of the returned Platform share them.
 */
#include "foyer/platform/linux/linux_desktop.h"
#include "foyer/platform/linux/linux_event_loop.h"
#include "foyer/platform/linux/linux_network.h"
#include "foyer/platform/linux/linux_system.h"
#include "foyer/platform/linux/linux_web_engine.h"
#include "foyer/platform/linux/linux_window_system.h"
#include "foyer/platform/platform.h"

namespace foyer {

Platform native_platform() {
    static LinuxSystem system;
    static LinuxNetwork network;
    // Made after the system it is given, and so destroyed before it.
    static LinuxDesktop desktop{system};
    static LinuxEventLoop loop;
    static LinuxWindowSystem windows;
    static LinuxWebEngine web;
    return {system, network, desktop, loop, windows, web};
}

}  // namespace foyer

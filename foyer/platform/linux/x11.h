#pragma once

#include <xcb/xcb.h>

#include <QMargins>
#include <memory>

namespace foyer {

using DisplayConnection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

/// Null if there is no display.
DisplayConnection connect_to_display();

/// The frame that the window manager puts around a window, in physical pixels. The toolkit knows it only for a window
/// on screen; the window manager can also be asked beforehand.
QMargins frame_of(xcb_window_t window);

}  // namespace foyer

#pragma once

#include <xcb/xcb.h>

#include <QMargins>

namespace foyer {

/// The frame that the window manager puts around a window, in physical pixels. The toolkit knows it only for a window
/// on screen; the window manager can also be asked beforehand.
QMargins frame_of(xcb_window_t window);

}  // namespace foyer

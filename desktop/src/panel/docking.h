#pragma once

#include "foyer/shell/web_view_window.h"

namespace kestrovin {

/// In logical pixels.
inline constexpr int PANEL_WIDTH = 400;

struct Placement {
    foyer::Size inner_size;
    foyer::Position outer_position;

    bool operator==(const Placement&) const = default;
};

/// Where a window with this much frame around it fills the right edge of the monitor's work area.
Placement docked_placement(const foyer::Monitor& monitor, foyer::Size frame);

/// Docks the panel on the monitor under the cursor, else on the main window's, else on the primary one.
void dock_panel(const foyer::AppHandle& app, const foyer::WebViewWindow& panel);

}  // namespace kestrovin

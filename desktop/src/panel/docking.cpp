/*
 * Places the panel along the right edge of a monitor's work area, at its full height. `dock_panel`
 * picks the monitor, measures the window's frame as outer minus inner size, and applies a
 * placement calculated from both in physical pixels.
 */
#include "panel/docking.h"

#include <algorithm>
#include <cmath>

#include "lib/dashboard.h"

namespace kestrovin {

using namespace foyer;

namespace {

// Stops at zero, where unsigned subtraction would wrap round to a huge length.
std::uint32_t minus(std::uint32_t length, std::uint32_t less) { return length - std::min(length, less); }

Result<Monitor> choose_monitor(const AppHandle& app) {
    if (const auto cursor = app.cursor_position()) {
        if (auto monitor = app.monitor_at(*cursor)) return monitor;
    }
    if (const auto main = app.window(MAIN_WINDOW)) {
        if (auto monitor = main->current_monitor()) return monitor;
    }
    return app.primary_monitor();
}

Size measure_frame(const WebViewWindow& window) {
    const auto outer = window.outer_size();
    const auto inner = window.inner_size();
    // A frame that cannot be measured counts as none.
    if (!outer || !inner) return {};
    return {minus(outer->width, inner->width), minus(outer->height, inner->height)};
}

}  // namespace

Placement docked_placement(const Monitor& monitor, Size frame) {
    const auto& [corner, area, reported_scale] = monitor;
    // A scale that is zero, negative or not finite is replaced by 1.
    const double scale = std::isfinite(reported_scale) && reported_scale > 0 ? reported_scale : 1;
    const auto fitting = static_cast<std::uint32_t>(std::min<double>(std::round(PANEL_WIDTH * scale), area.width));
    const auto width = std::max(fitting, 1U);
    // With an area of 1920 by 1040 at x 0, scale 1.5 and a frame of 16 by 39, the width is 600,
    // the inner size 584 by 1001 and x is 1320. Sizes never fall below 1. The sum is signed, since
    // a monitor to the left of the primary one has a negative x.
    return {
        .inner_size = {std::max(minus(width, frame.width), 1U), std::max(minus(area.height, frame.height), 1U)},
        .outer_position = {static_cast<std::int32_t>(std::int64_t{corner.x} + area.width - width), corner.y},
    };
}

void dock_panel(const AppHandle& app, const WebViewWindow& panel) {
    const auto monitor = choose_monitor(app);
    if (!monitor) return;
    const auto placement = docked_placement(*monitor, measure_frame(panel));
    panel.set_size(placement.inner_size);
    panel.set_position(placement.outer_position);
}

}  // namespace kestrovin

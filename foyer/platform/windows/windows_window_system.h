#pragma once

#include "foyer/platform/window.h"

namespace foyer {

/// A window's native handle is its HWND.
class WindowsWindowSystem final : public WindowSystem {
public:
    Result<std::unique_ptr<Window>> create_window(const WindowSettings& settings, const std::optional<RgbaImage>& icon,
                                                  std::function<void()> on_close_requested) override;
    std::optional<Position> cursor_position() override;
    std::optional<Monitor> monitor_at(Position point) override;
    std::optional<Monitor> primary_monitor() override;
    std::optional<RgbaImage> load_default_window_icon() override;
};

}  // namespace foyer

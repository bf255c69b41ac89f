#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foyer/base/result.h"
#include "foyer/platform/interface.h"

namespace foyer {

/// In physical pixels.
struct Position {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const Position&) const = default;
};

/// In physical pixels.
struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const Size&) const = default;
};

/// In pixels at 96 dots per inch; a monitor's scale factor turns them into physical ones.
struct LogicalSize {
    int width = 0;
    int height = 0;

    bool operator==(const LogicalSize&) const = default;
};

struct Monitor {
    Position work_area_position;
    Size work_area_size;
    double scale_factor = 1;
};

/// Red, green, blue and alpha bytes, rows from top to bottom.
struct RgbaImage {
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct WindowSettings {
    std::string title;
    LogicalSize inner_size;
    LogicalSize minimum_inner_size;
    bool always_on_top = false;
};

/// A top-level window: hidden at first, and gone when the object is. While it is minimised, its sizes and its position
/// are those it will have when restored.
class Window : public Interface {
public:
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void unminimise() = 0;
    virtual void set_focus() = 0;
    virtual void set_inner_size(Size size) = 0;
    virtual void set_outer_position(Position position) = 0;

    /// A minimised window counts as visible.
    virtual bool is_visible() = 0;
    virtual Size inner_size() = 0;
    virtual Size outer_size() = 0;
    /// The monitor that holds most of the window, else the nearest.
    virtual std::optional<Monitor> monitor() = 0;

    /// What this platform's web engine needs to put a view into the window.
    virtual void* native_handle() = 0;
};

/// For the main thread while the event loop runs, except where noted.
class WindowSystem : public Interface {
public:
    /// A window never closes by itself: a request to close it only calls `on_close_requested`.
    virtual Result<std::unique_ptr<Window>> create_window(const WindowSettings& settings,
                                                          const std::optional<RgbaImage>& icon,
                                                          std::function<void()> on_close_requested) = 0;

    virtual std::optional<Position> cursor_position() = 0;
    virtual std::optional<Monitor> monitor_at(Position point) = 0;
    virtual std::optional<Monitor> primary_monitor() = 0;

    /// The executable's own icon at the system's icon size. Any thread may call it, also before the loop runs.
    virtual std::optional<RgbaImage> load_default_window_icon() = 0;
};

}  // namespace foyer

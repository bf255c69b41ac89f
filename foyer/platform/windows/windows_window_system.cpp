/*
 * Creates the program's windows and reports monitors and the cursor. Sizes and positions are in
 * physical pixels, except for the logical sizes in the settings, which to_physical scales. Both
 * set_inner_size and set_outer_position end in place, which moves a normal window directly but
 * edits the stored placement of a minimised one. To change both, set the size first: the next move
 * uses up the remembered size. If that move leads to a monitor of another scale, m_arrival carries
 * the wanted area to the WM_DPICHANGED handler.
 */
#include "foyer/platform/windows/windows_window_system.h"

#include <algorithm>
#include <utility>

#include "foyer/platform/windows/icon.h"
#include "foyer/platform/windows/message_window.h"

#include <shellscalingapi.h>

namespace foyer {
namespace {

// WS_CLIPCHILDREN keeps the window's own painting off the child windows inside it.
constexpr DWORD STYLE = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

Size size_of(const RECT& area) {
    return {static_cast<std::uint32_t>(area.right - area.left), static_cast<std::uint32_t>(area.bottom - area.top)};
}

RECT rectangle(Position corner, Size size) {
    return {corner.x, corner.y, corner.x + static_cast<LONG>(size.width), corner.y + static_cast<LONG>(size.height)};
}

UINT dpi_of(HMONITOR monitor) {
    UINT horizontal = 0;
    UINT vertical = 0;
    const auto result = GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &horizontal, &vertical);
    // Both directions have the same effective DPI, so one is enough. On failure the default of 96
    // stands for a scale of 1.
    return SUCCEEDED(result) ? horizontal : USER_DEFAULT_SCREEN_DPI;
}

std::optional<MONITORINFO> details_of(HMONITOR monitor) {
    MONITORINFO details{sizeof details, {}, {}, 0};
    if (!monitor || !GetMonitorInfoW(monitor, &details)) return std::nullopt;
    return details;
}

std::optional<Monitor> describe(HMONITOR monitor) {
    const auto details = details_of(monitor);
    if (!details) return std::nullopt;
    // The work area leaves out the task bar. The scale is relative to 96 DPI, so 144 DPI gives
    // 1.5.
    const auto& area = details->rcWork;
    return Monitor{
        {area.left, area.top}, size_of(area), static_cast<double>(dpi_of(monitor)) / USER_DEFAULT_SCREEN_DPI};
}

/// A restored placement is counted from the work area's corner, which a task bar at the left or the top shifts.
POINT work_area_shift(const RECT& area) {
    const auto details = details_of(MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST));
    if (!details) return {};
    // A bar 48 pixels high at the top gives {0, 48}, and one at the bottom gives {0, 0}.
    return {details->rcWork.left - details->rcMonitor.left, details->rcWork.top - details->rcMonitor.top};
}

/// As far as it fits. The top-left corner, and with it the title bar, always does.
RECT shifted_into_work_area(const RECT& area) {
    const auto details = details_of(MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST));
    if (!details) return area;
    const auto& work = details->rcWork;
    // A window from 1500 to 2100 hangs 180 over a work area that ends at 1920, so it starts at
    // 1320 instead. The outer max wins for a window larger than the work area, which then
    // overhangs at the right or the bottom.
    return rectangle({std::max(work.left, area.left - std::max(0L, area.right - work.right)),
                      std::max(work.top, area.top - std::max(0L, area.bottom - work.bottom))},
                     size_of(area));
}

Size to_physical(LogicalSize size, UINT dpi) {
    const auto scaled = [dpi](int length) {
        // MulDiv rounds to the nearest pixel: 101 at 144 DPI is 151.5, and becomes 152.
        return static_cast<std::uint32_t>(MulDiv(length, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI));
    };
    return {scaled(size.width), scaled(size.height)};
}

class WindowsWindow final : public Window {
public:
    WindowsWindow(const WindowSettings& settings, const std::optional<RgbaImage>& icon,
                  std::function<void()> on_close_requested)
        : m_minimum_inner_size(settings.minimum_inner_size),
          m_on_close_requested(std::move(on_close_requested)),
          m_icon(icon ? icon_from_rgba(*icon) : nullptr),
          m_window(
              L"foyer-window",
              MessageWindow::Frame{widen(settings.title), STYLE, settings.always_on_top ? DWORD{WS_EX_TOPMOST} : 0},
              std::bind_front(&WindowsWindow::on_message, this)) {
        // A constructor cannot return an error, so the null handle is left for create_window to
        // find.
        if (!handle()) return;
        for (const WPARAM kind : {ICON_SMALL, ICON_BIG}) {
            SendMessageW(handle(), WM_SETICON, kind, reinterpret_cast<LPARAM>(m_icon.get()));
        }
        // Only now is it known on which monitor, and so at which scale, the system has put the window.
        resize(with_frame(to_physical(settings.inner_size, dpi())));
        // The resize kept the top-left corner, so the far edges may now lie outside the work area.
        move_to(shifted_into_work_area(outer_area()));
    }

    void show() override { ShowWindow(handle(), SW_SHOW); }
    void hide() override { ShowWindow(handle(), SW_HIDE); }
    void set_focus() override { SetForegroundWindow(handle()); }

    void unminimise() override {
        // The check matters, because SW_RESTORE would also take a maximised window out of that
        // state.
        if (IsIconic(handle())) ShowWindow(handle(), SW_RESTORE);
    }

    void set_inner_size(Size size) override {
        m_requested_outer_size = with_frame(size);
        resize(*m_requested_outer_size);
    }

    void set_outer_position(Position position) override {
        // The remembered size serves one move only. Later moves keep the size that the window has
        // by then.
        const auto area =
            rectangle(position, std::exchange(m_requested_outer_size, std::nullopt).value_or(outer_size()));
        // The caller has already sized the window for the monitor that it is going to.
        const auto new_dpi = dpi_of(MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST));
        // Set before the move, because WM_DPICHANGED can arrive while SetWindowPos is still
        // running. A move at the same scale clears any arrival left from an earlier one.
        m_arrival = new_dpi == dpi() ? std::nullopt : std::optional{Arrival{new_dpi, area}};
        place(area);
    }

    bool is_visible() override { return IsWindowVisible(handle()); }
    Size outer_size() override { return size_of(outer_area()); }

    Size inner_size() override {
        if (IsIconic(handle())) {
            // A minimised window has no useful client area, so the frame is taken off the restored
            // size: with a frame of 16 by 39, an outer 816 by 639 gives 800 by 600.
            const auto outer = outer_size();
            const auto frame = with_frame({});
            return {outer.width - frame.width, outer.height - frame.height};
        }
        RECT area{};
        GetClientRect(handle(), &area);
        return size_of(area);
    }

    std::optional<Monitor> monitor() override {
        return describe(MonitorFromWindow(handle(), MONITOR_DEFAULTTONEAREST));
    }
    void* native_handle() override { return handle(); }

private:
    /// Where the window is to stand once it has taken on another monitor's scale.
    struct Arrival {
        UINT dpi;
        RECT area;
    };

    HWND handle() const { return m_window.get(); }
    UINT dpi() const { return GetDpiForWindow(handle()); }

    // Uses the scale that the window has now. An empty inner size gives the measure of the frame
    // alone.
    Size with_frame(Size inner) const {
        auto area = rectangle({}, inner);
        // The extended style can be 0 even for a topmost window, since WS_EX_TOPMOST adds nothing
        // to the frame.
        AdjustWindowRectExForDpi(&area, STYLE, FALSE, 0, dpi());
        return size_of(area);
    }

    WINDOWPLACEMENT placement() const {
        WINDOWPLACEMENT placement{};
        // GetWindowPlacement fails unless the length is filled in first.
        placement.length = sizeof placement;
        GetWindowPlacement(handle(), &placement);
        return placement;
    }

    RECT outer_area() const {
        RECT area{};
        if (IsIconic(handle())) {
            // The system parks a minimised window far off the screen, so its window rectangle is
            // of no use. The restored placement is, once it has been shifted to screen
            // coordinates.
            area = placement().rcNormalPosition;
            const auto shift = work_area_shift(area);
            OffsetRect(&area, shift.x, shift.y);
        } else {
            GetWindowRect(handle(), &area);
        }
        return area;
    }

    void resize(Size outer) {
        const auto area = outer_area();
        place(rectangle({area.left, area.top}, outer));
    }

    void place(const RECT& area) {
        if (!IsIconic(handle())) {
            // The way to end a maximised state that neither shows nor activates the window.
            if (IsZoomed(handle()))
                SetWindowLongW(handle(), GWL_STYLE, GetWindowLongW(handle(), GWL_STYLE) & ~WS_MAXIMIZE);
            move_to(area);
            return;
        }
        auto restored = placement();
        // Clears WPF_RESTORETOMAXIMIZED among others, or the window might come back maximised and
        // not in the given area.
        restored.flags = 0;
        // SetWindowPlacement also applies a show state, so this picks one that keeps a hidden
        // window hidden and a minimised one minimised, without activating it.
        restored.showCmd = IsWindowVisible(handle()) ? SW_SHOWMINNOACTIVE : SW_HIDE;
        restored.rcNormalPosition = area;
        // The reverse of the shift in outer_area: with a bar 48 pixels high at the top, a screen
        // top of 100 is stored as 52 and read back as 100.
        const auto shift = work_area_shift(area);
        OffsetRect(&restored.rcNormalPosition, -shift.x, -shift.y);
        SetWindowPlacement(handle(), &restored);
    }

    void move_to(const RECT& area) {
        // SWP_FRAMECHANGED makes the system work out the frame again, which the style change in
        // place needs to take effect.
        SetWindowPos(handle(), nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }

    std::optional<LRESULT> on_message(UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_CLOSE) {
            // Only the callback is told. The message then counts as handled, because the system's
            // default answer would be to destroy the window.
            m_on_close_requested();
        } else if (message == WM_GETMINMAXINFO) {
            // During a move to another scale the new one counts already. Going from 192 to 96 DPI,
            // a minimum width of 400 would otherwise still be 800 and force the window wider than
            // asked.
            const auto inner = to_physical(m_minimum_inner_size, m_arrival ? m_arrival->dpi : dpi());
            const auto minimum = rectangle({}, with_frame(inner));
            reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {minimum.right, minimum.bottom};
        } else if (message == WM_DPICHANGED) {
            const auto arrival = std::exchange(m_arrival, std::nullopt);
            // The low word is the new DPI. If it is not the one expected, or no move was under
            // way, the rectangle suggested by the system is used. The arrival is spent either way.
            move_to(arrival && arrival->dpi == LOWORD(wparam) ? arrival->area : *reinterpret_cast<const RECT*>(lparam));
        } else {
            return std::nullopt;
        }
        return 0;
    }

    LogicalSize m_minimum_inner_size;
    std::function<void()> m_on_close_requested;
    /// Kept for the move that follows, because the old monitor's minimum size may have overruled it.
    std::optional<Size> m_requested_outer_size;
    std::optional<Arrival> m_arrival;
    UniqueIcon m_icon;
    // Declared last and so destroyed first, while the callback and the sizes that on_message uses,
    // and the icon that the window shows, still exist.
    MessageWindow m_window;
};

}  // namespace

Result<std::unique_ptr<Window>> WindowsWindowSystem::create_window(const WindowSettings& settings,
                                                                   const std::optional<RgbaImage>& icon,
                                                                   std::function<void()> on_close_requested) {
    auto window = std::make_unique<WindowsWindow>(settings, icon, std::move(on_close_requested));
    if (!window->native_handle()) return os_failure();
    return window;
}

std::optional<Position> WindowsWindowSystem::cursor_position() {
    POINT point{};
    if (!GetCursorPos(&point)) return std::nullopt;
    return Position{point.x, point.y};
}

std::optional<Monitor> WindowsWindowSystem::monitor_at(Position point) {
    // A point outside every monitor gives a null handle, which describe turns into an empty
    // result.
    return describe(MonitorFromPoint({point.x, point.y}, MONITOR_DEFAULTTONULL));
}

std::optional<Monitor> WindowsWindowSystem::primary_monitor() {
    // The point does not matter much here: the primary monitor holds the origin, and is also the
    // fallback.
    return describe(MonitorFromPoint({}, MONITOR_DEFAULTTOPRIMARY));
}

std::optional<RgbaImage> WindowsWindowSystem::load_default_window_icon() {
    auto icon = load_program_icon();
    // A missing icon is not an error for the caller, so the reason is dropped.
    if (!icon) return std::nullopt;
    return std::move(*icon);
}

}  // namespace foyer

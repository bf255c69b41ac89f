/*
 * Puts the shell's windows and monitors on top of Qt widgets and screens. Callers mostly deal in
 * physical pixels and Qt in logical ones, so the helpers at the top convert at the border. Each
 * LinuxWindow drives one Widget, which turns close events into a callback, and gets its frame
 * margins from frame_of when it needs outer measures. Monitors are built by describe, both for a
 * window and for the lookups at the end.
 */
#include "foyer/platform/linux/linux_window_system.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "foyer/platform/linux/x11.h"

namespace foyer {
namespace {

// The toolkit counts in logical pixels. It scales each screen about its top-left corner, which keeps its place.
QPoint to_physical(QPoint point, const QScreen& screen) {
    // On a screen at (1920, 0) with ratio 2, the logical point (2020, 50) lies 100 right and 50
    // down of the corner, so it becomes (2120, 100).
    const auto corner = screen.geometry().topLeft();
    return corner + (point - corner) * screen.devicePixelRatio();
}

// Undoes to_physical up to rounding to whole pixels. The screen must be the one that the point
// lies on, or both corner and ratio are wrong.
QPoint to_logical(QPoint point, const QScreen& screen) {
    const auto corner = screen.geometry().topLeft();
    return corner + (point - corner) / screen.devicePixelRatio();
}

Position position_of(QPoint point) { return {point.x(), point.y()}; }

Size size_of(QSize size) {
    // An invalid QSize has sides of -1, which would wrap to 4294967295 here.
    return {static_cast<std::uint32_t>(size.width()), static_cast<std::uint32_t>(size.height())};
}

// Which ratio applies depends on the screen, so each one is tried with its own. The first hit
// wins, and a point outside all screens gives null.
QScreen* screen_at(QPoint point) {
    for (auto* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(to_logical(point, *screen))) return screen;
    }
    return nullptr;
}

// Accepts null, so that callers can pass on a failed lookup unchecked.
std::optional<Monitor> describe(const QScreen* screen) {
    if (!screen) return std::nullopt;
    const auto area = screen->availableGeometry();
    const auto scale = screen->devicePixelRatio();
    // The corner is scaled about the screen's corner: under a panel 30 logical pixels high, on a
    // screen at (0, 0) with ratio 2, the work area starts at y 60. A size has no place and is just
    // multiplied.
    return Monitor{position_of(to_physical(area.topLeft(), *screen)), size_of(area.size() * scale), scale};
}

class Widget final : public QWidget {
public:
    std::function<void()> on_close_requested;

private:
    void closeEvent(QCloseEvent* event) override {
        // An accepted close event would hide the widget. What happens to the window is left to the
        // callback.
        event->ignore();
        if (on_close_requested) on_close_requested();
    }
};

class LinuxWindow final : public Window {
public:
    LinuxWindow(const WindowSettings& settings, const std::optional<RgbaImage>& icon,
                std::function<void()> on_close_requested) {
        m_widget->on_close_requested = std::move(on_close_requested);
        m_widget->setWindowTitle(QString::fromStdString(settings.title));
        // Set before the window is first shown, as changing the flags of a visible widget hides
        // it.
        m_widget->setWindowFlag(Qt::WindowStaysOnTopHint, settings.always_on_top);
        // These two sizes are logical already, so they go to Qt unscaled, unlike the one in
        // set_inner_size.
        m_widget->setMinimumSize(settings.minimum_inner_size.width, settings.minimum_inner_size.height);
        m_widget->resize(settings.inner_size.width, settings.inner_size.height);
        (new QVBoxLayout(m_widget))->setContentsMargins({});
        if (icon) {
            const QImage image(icon->rgba.data(), static_cast<int>(icon->width), static_cast<int>(icon->height),
                               QImage::Format_RGBA8888);
            // The image above only borrows the caller's bytes; the copy has pixels of its own.
            m_widget->setWindowIcon(QPixmap::fromImage(image.copy()));
        }
    }

    ~LinuxWindow() override {
        // The widget outlives this object until its deferred deletion. A close event in between
        // must not reach a callback whose owner may be gone.
        m_widget->on_close_requested = nullptr;
        m_widget->hide();
        // A page's dialog may have the widget further up the stack.
        m_widget->deleteLater();
    }

    void show() override { m_widget->show(); }
    void hide() override { m_widget->hide(); }
    void unminimise() override { leave(Qt::WindowMinimized); }

    void set_focus() override {
        m_widget->raise();
        m_widget->activateWindow();
    }

    void set_inner_size(Size size) override {
        leave(Qt::WindowMaximized);
        // At scale 2, a physical 1600 by 1200 becomes a logical 800 by 600.
        m_widget->resize(QSize(static_cast<int>(size.width), static_cast<int>(size.height)) / scale());
    }

    void set_outer_position(Position position) override {
        // setGeometry places the area inside the frame, so the frame is added first: outer (100,
        // 100) with margins of 4 left and 30 top gives inner (104, 130).
        const auto margins = frame();
        const QPoint inner{position.x + margins.left(), position.y + margins.top()};
        const auto* screen = screen_at(inner);
        // A point on no screen is converted with the widget's present one. The size stays logical
        // throughout.
        m_widget->setGeometry({to_logical(inner, screen ? *screen : *m_widget->screen()), m_widget->size()});
    }

    bool is_visible() override { return m_widget->isVisible(); }
    Size inner_size() override { return size_of(m_widget->size() * scale()); }
    // The frame is physical, so it is added after scaling: 1600 by 1200 with margins of 4, 30, 4
    // and 4 gives 1608 by 1234.
    Size outer_size() override { return size_of((m_widget->size() * scale()).grownBy(frame())); }
    std::optional<Monitor> monitor() override { return describe(m_widget->screen()); }
    void* native_handle() override { return static_cast<QWidget*>(m_widget); }

private:
    double scale() const { return m_widget->devicePixelRatioF(); }

    QMargins frame() {
        // The window manager takes the frame off a hidden window, and puts the same one back later.
        if (const auto frame = frame_of(m_widget->winId()); !frame.isNull()) m_frame = frame;
        return m_frame;
    }

    void leave(Qt::WindowState state) {
        // Clears just this flag, so a maximised window that was minimised comes back maximised.
        if (m_widget->windowState() & state) m_widget->setWindowState(m_widget->windowState() & ~state);
    }

    Widget* m_widget = new Widget;
    // The last frame that was not zero, or zero until there is one.
    QMargins m_frame;
};

}  // namespace

Result<std::unique_ptr<Window>> LinuxWindowSystem::create_window(const WindowSettings& settings,
                                                                 const std::optional<RgbaImage>& icon,
                                                                 std::function<void()> on_close_requested) {
    return std::make_unique<LinuxWindow>(settings, icon, std::move(on_close_requested));
}

std::optional<Position> LinuxWindowSystem::cursor_position() {
    const auto point = QCursor::pos();
    // Both the cursor position and this lookup are logical, whereas screen_at expects a physical
    // point.
    const auto* screen = QGuiApplication::screenAt(point);
    if (!screen) return std::nullopt;
    return position_of(to_physical(point, *screen));
}

std::optional<Monitor> LinuxWindowSystem::monitor_at(Position point) { return describe(screen_at({point.x, point.y})); }

std::optional<Monitor> LinuxWindowSystem::primary_monitor() { return describe(QGuiApplication::primaryScreen()); }

std::optional<RgbaImage> LinuxWindowSystem::load_default_window_icon() {
    // QImage, unlike QPixmap, can be used off the main thread. A picture that fails to load stays
    // null through the conversion.
    const auto image = QImage{":/window-icon.png", "PNG"}.convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull()) return std::nullopt;
    const auto size = size_of(image.size());
    return RgbaImage{{image.constBits(), image.constBits() + image.sizeInBytes()}, size.width, size.height};
}

}  // namespace foyer

#include "foyer/platform/linux/linux_event_loop.h"

#include <sys/eventfd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <array>

#include "foyer/base/diagnostics.h"

namespace foyer {
namespace {

void start_toolkit() {
    // The toolkit would abort where it cannot go on, as without a display.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtInfoMsg) report(message.toStdString());
        if (type == QtFatalMsg) _exit(FATAL_EXIT_CODE);
    });

    // The toolkit gets none of the user's arguments, and X11 is the window system that lets a window place itself.
    static std::array<std::string, 3> words{program_invocation_short_name, "-platform", "xcb"};
    static std::array arguments{words[0].data(), words[1].data(), words[2].data(), static_cast<char*>(nullptr)};
    static int count = words.size();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    new QApplication(count, arguments.data());  // The toolkit keeps the pointer, as qApp.
    QApplication::setQuitOnLastWindowClosed(false);
}

}  // namespace

LinuxEventLoop::LinuxEventLoop() : m_wakes(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void LinuxEventLoop::run(std::function<void()> on_wake) {
    if (!qApp) start_toolkit();
    const QSocketNotifier notifier{m_wakes.get(), QSocketNotifier::Read};
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        eventfd_t count = 0;
        eventfd_read(m_wakes.get(), &count);
        on_wake();
    });
    wake();
    QApplication::exec();
}

void LinuxEventLoop::wake() { eventfd_write(m_wakes.get(), 1); }

void LinuxEventLoop::quit() { QApplication::exit(); }

void LinuxEventLoop::stop_toolkit() { delete qApp; }

}  // namespace foyer

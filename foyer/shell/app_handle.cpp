#include "foyer/shell/app_handle.h"

#include "foyer/shell/application.h"

namespace foyer {
namespace {

/// Asks the window system on the main thread, and takes no answer for a failure.
template <class Answer, class Question>
Result<Answer> ask_window_system(Application& application, Question question) {
    return application.queue.query([&]() -> Result<Answer> {
        if (const auto answer = question(application.platform.windows)) return *answer;
        return failure("the window system has no answer");
    });
}

}  // namespace

const ShellConfig& AppHandle::config() const { return m_application->context.config; }
const PackageDetails& AppHandle::package() const { return m_application->context.package; }
System& AppHandle::system() const { return m_application->platform.system; }
Network& AppHandle::network() const { return m_application->platform.network; }
Desktop& AppHandle::desktop() const { return m_application->platform.desktop; }
SharedStates& AppHandle::states() const { return *m_application->states; }

std::optional<std::filesystem::path> AppHandle::app_data_folder() const {
    const auto roaming = system().roaming_data_folder();
    if (!roaming) return std::nullopt;
    return *roaming / path_from_utf8(config().identifier);
}

Result<> AppHandle::add_extension(std::unique_ptr<Extension> extension) const {
    return m_application->add_extension(std::move(extension));
}

void AppHandle::add_grant(const Grant& grant) const { m_application->bridge.add_grant(grant); }

std::optional<WebViewWindow> AppHandle::window(std::string_view label) const {
    return m_application->windows.find(label);
}

Result<WebViewWindow> AppHandle::build_window(WebViewWindowSettings settings) const {
    return m_application->queue.query([&] { return m_application->windows.build(std::move(settings)); });
}

Result<Position> AppHandle::cursor_position() const {
    return ask_window_system<Position>(*m_application, std::mem_fn(&WindowSystem::cursor_position));
}

Result<Monitor> AppHandle::monitor_at(Position point) const {
    return ask_window_system<Monitor>(*m_application, [&](WindowSystem& windows) { return windows.monitor_at(point); });
}

Result<Monitor> AppHandle::primary_monitor() const {
    return ask_window_system<Monitor>(*m_application, std::mem_fn(&WindowSystem::primary_monitor));
}

Result<> AppHandle::spawn(std::function<void()> task) const {
    return system().start_thread([task = std::move(task)] { completes(task); });
}

Result<> AppHandle::post_to_main_thread(std::function<void()> job) const {
    return m_application->queue.post(std::move(job));
}

Result<> AppHandle::emit_menu_event(MenuEvent event) const {
    return post_to_main_thread([app = *this, event = std::move(event)] {
        for (const auto& handler : app.m_application->handlers.menu_event) handler(app, event);
    });
}

void AppHandle::clean_up_before_exit() const { m_application->clean_up_before_exit(); }

}  // namespace foyer

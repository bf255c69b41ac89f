#include "foyer/extensions/notification.h"

#include "foyer/shell/context.h"

namespace foyer {
namespace {

constexpr std::chrono::seconds EXIT_WAIT_LIMIT{2};
/// Nothing promises that a notification has been delivered when the system has taken it.
constexpr std::chrono::milliseconds DELIVERY_TIME{500};

Result<std::string> text_option(const Json& options, const char* name, const std::string& fallback) {
    const auto option = options.find(name);
    if (option == options.end() || option->is_null()) return fallback;
    if (!option->is_string()) return failure("the notification's ", name, " is not a text");
    return option->get<std::string>();
}

Result<Json> notify(const AppHandle& app, const Json& arguments) {
    const auto options = arguments.find("options");
    if (options == arguments.end() || !options->is_object()) return failure("the notification has no options");
    auto title = text_option(*options, "title", app.config().product_name);
    if (!title) return std::unexpected(title.error());
    auto body = text_option(*options, "body", "");
    if (!body) return std::unexpected(body.error());

    const auto shown = app.state<Notifications>().show(std::move(*title), std::move(*body));
    if (!shown) return std::unexpected(shown.error());
    return Json{};
}

}  // namespace

Result<> Notifications::show(std::string title, std::string body) {
    const std::lock_guard hold{m_mutex};
    if (m_waiting.empty()) {
        if (auto started = m_app.spawn([this] { hand_over_all(); }); !started) return started;
    }
    m_waiting.push_back({m_app.config().identifier, m_app.config().product_name, std::move(title), std::move(body)});
    return {};
}

void Notifications::hand_over_all() {
    std::unique_lock hold{m_mutex};
    while (!m_waiting.empty()) {
        const auto& notification = m_waiting.front();
        hold.unlock();
        bool is_taken = false;
        completes([&] { is_taken = m_app.desktop().show_notification(notification).has_value(); });
        hold.lock();
        if (is_taken) m_handed_over_at = m_app.system().now();
        m_waiting.pop_front();
    }
    m_emptied.notify_all();
}

void Notifications::wait_until_delivered(std::chrono::milliseconds limit) {
    const auto deadline = m_app.system().now() + limit;
    std::unique_lock hold{m_mutex};
    m_emptied.wait_for(hold, limit, [this] { return m_waiting.empty(); });
    if (m_handed_over_at) m_app.system().sleep_until(std::min(*m_handed_over_at + DELIVERY_TIME, deadline));
}

Result<> NotificationExtension::initialise(const AppHandle& app, const Json&) {
    app.manage<Notifications>(app);
    return {};
}

std::optional<std::string> NotificationExtension::startup_script() const {
    return
#include "page_notification.js.inc"
        ;
}

Result<Json> NotificationExtension::handle_command(const AppHandle& app, std::string_view command,
                                                   const Json& arguments) {
    // A desktop program needs nobody's permission.
    if (command == "is_permission_granted") return Json(true);
    if (command == "request_permission") return Json("granted");
    if (command == "notify") return notify(app, arguments);
    return Extension::handle_command(app, command, arguments);
}

void NotificationExtension::before_exit(const AppHandle& app) {
    // A notice asked for as the last window closed would otherwise die with the process.
    app.state<Notifications>().wait_until_delivered(EXIT_WAIT_LIMIT);
}

}  // namespace foyer

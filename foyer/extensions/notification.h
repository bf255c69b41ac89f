#pragma once

#include <condition_variable>
#include <deque>

#include "foyer/shell/extension.h"

namespace foyer {

/// The notification extension's shared state. One task at a time hands notifications to the system, so they appear in
/// order and a flood of them costs one thread.
class Notifications {
public:
    explicit Notifications(const AppHandle& app) : m_app(app) {}

    /// Returns at once. Whether the system shows the notification is not known.
    Result<> show(std::string title, std::string body);

    /// Waits for the hand-overs, and then until the latest has had time to be delivered.
    void wait_until_delivered(std::chrono::milliseconds limit);

private:
    void hand_over_all();

    AppHandle m_app;
    std::mutex m_mutex;
    std::condition_variable m_emptied;
    std::deque<DesktopNotification> m_waiting;  // The first stays in here while it is being handed over.
    std::optional<Instant> m_handed_over_at;
};

/// Replaces every page's `Notification` with one that shows desktop notifications.
class NotificationExtension final : public Extension {
public:
    std::string_view name() const override { return "notification"; }
    Result<> initialise(const AppHandle& app, const Json& section) override;
    std::optional<std::string> startup_script() const override;
    Result<Json> handle_command(const AppHandle& app, std::string_view command, const Json& arguments) override;
    void before_exit(const AppHandle& app) override;
};

}  // namespace foyer

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "foyer/base/result.h"
#include "foyer/platform/interface.h"

namespace foyer {

struct DesktopNotification {
    std::string application_identifier;
    std::string application_name;
    std::string title;
    std::string body;
};

/// Held by the one running copy of a program for as long as it is to count as that copy.
class InstanceGuard : public Interface {};

/// The user's session: other programs, and other copies of this one.
class Desktop : public Interface {
public:
    /// Takes the user's guard for `identifier`; `on_message` then gets, on any thread, what later copies send.
    /// If another copy holds the guard, sends it `message`, waiting briefly at most, and gives a null pointer.
    virtual Result<std::unique_ptr<InstanceGuard>> claim_instance(const std::string& identifier,
                                                                  const std::string& message,
                                                                  std::function<void(std::string)> on_message) = 0;

    /// Blocks until the system has taken the notification. Any thread may call it.
    virtual Result<> show_notification(const DesktopNotification& notification) = 0;

    virtual Result<> open_with_default_handler(const std::string& address) = 0;

    /// Starts a Windows program and does not wait for it. The result is that of ShellExecuteW: above 32 for success.
    virtual std::intptr_t start_program(const std::filesystem::path& file, const std::string& parameters) = 0;
};

}  // namespace foyer

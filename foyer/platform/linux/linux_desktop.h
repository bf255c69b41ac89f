/*
 * Declares the Linux form of Desktop, along with the splitter that start_program uses to turn a
 * Windows parameter string into separate arguments.
 */
#pragma once

#include "foyer/platform/desktop.h"
#include "foyer/platform/system.h"

namespace foyer {

class LinuxDesktop final : public Desktop {
public:
    explicit LinuxDesktop(System& system) : m_system(system) {}

    Result<std::unique_ptr<InstanceGuard>> claim_instance(const std::string& identifier, const std::string& message,
                                                          std::function<void(std::string)> on_message) override;
    Result<> show_notification(const DesktopNotification& notification) override;
    Result<> open_with_default_handler(const std::string& address) override;
    std::intptr_t start_program(const std::filesystem::path& file, const std::string& parameters) override;

private:
    // Asked by claim_instance for the folders in which the guard may live. It is only referred to,
    // so it must outlive this object.
    System& m_system;
};

/// Splits a command line's parameters as a Windows program would.
std::vector<std::string> split_parameters(std::string_view parameters);

}  // namespace foyer

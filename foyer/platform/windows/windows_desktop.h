#pragma once

#include "foyer/platform/desktop.h"

namespace foyer {

class WindowsDesktop final : public Desktop {
public:
    Result<std::unique_ptr<InstanceGuard>> claim_instance(const std::string& identifier, const std::string& message,
                                                          std::function<void(std::string)> on_message) override;
    Result<> show_notification(const DesktopNotification& notification) override;
    Result<> open_with_default_handler(const std::string& address) override;
    std::intptr_t start_program(const std::filesystem::path& file, const std::string& parameters) override;
};

}  // namespace foyer

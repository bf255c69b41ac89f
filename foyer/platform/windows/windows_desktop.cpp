#include "foyer/platform/windows/windows_desktop.h"

#include "foyer/platform/windows/toast.h"
#include "foyer/platform/windows/win32.h"

#include <shellapi.h>

namespace foyer {
namespace {

std::intptr_t shell_open(const wchar_t* file, const wchar_t* parameters) {
    return reinterpret_cast<std::intptr_t>(ShellExecuteW(nullptr, L"open", file, parameters, nullptr, SW_SHOW));
}

}  // namespace

Result<> WindowsDesktop::show_notification(const DesktopNotification& notification) {
    register_for_toasts(notification.application_identifier, notification.application_name);
    return show_toast(notification.application_identifier, toast_document(notification.title, notification.body));
}

Result<> WindowsDesktop::open_with_default_handler(const std::string& address) {
    if (shell_open(widen(address).c_str(), nullptr) <= 32) return os_failure();
    return {};
}

std::intptr_t WindowsDesktop::start_program(const std::filesystem::path& file, const std::string& parameters) {
    return shell_open(file.c_str(), widen(parameters).c_str());
}

}  // namespace foyer

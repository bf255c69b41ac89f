// The guard is a named mutex, which the system hands on however its owner ends. Later copies send their message to a
// window of the same name.

#include "foyer/platform/windows/message_window.h"
#include "foyer/platform/windows/windows_desktop.h"

#include <sddl.h>

namespace foyer {
namespace {

constexpr UINT HAND_OVER_LIMIT_MS = 2000;

class WindowsInstanceGuard final : public InstanceGuard {
public:
    WindowsInstanceGuard(UniqueHandle mutex, const std::wstring& name, std::function<void(std::string)> on_message)
        : m_mutex(std::move(mutex)),
          m_window(name, std::nullopt,
                   [on_message = std::move(on_message)](UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
                       if (message != WM_COPYDATA) return std::nullopt;
                       const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
                       on_message({static_cast<const char*>(data->lpData), data->cbData});
                       return TRUE;
                   }) {
        // Or a copy that runs as administrator would not hear from one that does not.
        ChangeWindowMessageFilterEx(m_window.get(), WM_COPYDATA, MSGFLT_ALLOW, nullptr);
    }

    ~WindowsInstanceGuard() override { ReleaseMutex(m_mutex.get()); }

private:
    UniqueHandle m_mutex;
    MessageWindow m_window;
};

Result<std::wstring> current_user_id() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return os_failure();
    const UniqueHandle token_owner{token};

    struct {
        TOKEN_USER header;
        std::array<BYTE, SECURITY_MAX_SID_SIZE> room_for_id;
    } user{};
    DWORD size = 0;
    wchar_t* text = nullptr;
    if (!GetTokenInformation(token, TokenUser, &user, sizeof user, &size)) return os_failure();
    if (!ConvertSidToStringSidW(user.header.User.Sid, &text)) return os_failure();
    return Owned<wchar_t*, LocalFree>{text}.get();
}

void hand_over(const std::wstring& name, std::string message) {
    const HWND receiver = FindWindowExW(HWND_MESSAGE, nullptr, name.c_str(), nullptr);
    if (!receiver) return;
    // The user has just started this copy, so the right to take the foreground is this copy's to give.
    DWORD process = 0;
    GetWindowThreadProcessId(receiver, &process);
    AllowSetForegroundWindow(process);

    const COPYDATASTRUCT data{0, static_cast<DWORD>(message.size()), message.data()};
    SendMessageTimeoutW(receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG | SMTO_BLOCK,
                        HAND_OVER_LIMIT_MS, nullptr);
}

}  // namespace

Result<std::unique_ptr<InstanceGuard>> WindowsDesktop::claim_instance(const std::string& identifier,
                                                                      const std::string& message,
                                                                      std::function<void(std::string)> on_message) {
    const auto user = current_user_id();
    if (!user) return std::unexpected(user.error());
    const auto name = widen(identifier) + L"-instance-" + *user;

    // "Local" is the logon session's namespace. Access is denied to the mutex of a copy that runs as administrator.
    UniqueHandle mutex{CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str())};
    if (!mutex && GetLastError() != ERROR_ACCESS_DENIED) return os_failure();
    if (!mutex || WaitForSingleObject(mutex.get(), 0) == WAIT_TIMEOUT) {
        hand_over(name, message);
        return nullptr;
    }
    return std::make_unique<WindowsInstanceGuard>(std::move(mutex), name, std::move(on_message));
}

}  // namespace foyer

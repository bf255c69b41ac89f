/*
 * Serves the program's requests to the operating system: random bytes, names, arguments, folders,
 * new files, threads and the end of the process. Text passes through widen and narrow on its way
 * between the system's wide strings and the callers' std::string. Failures come back as a Result,
 * or as an empty optional where the reason is not passed on. Both ways to run a thread share
 * create_thread and differ in whether they wait for it.
 */
#include "foyer/platform/windows/windows_system.h"

#include "foyer/platform/windows/win32.h"

#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <shellapi.h>
#include <shlobj.h>

#include <bit>
#include <span>
#include <utility>

namespace foyer {
namespace {

namespace fs = std::filesystem;

// No path and no environment variable is longer.
constexpr DWORD LONGEST_TEXT = 32768;

std::optional<fs::path> known_folder(const KNOWNFOLDERID& id) {
    wchar_t* path = nullptr;
    const auto result = SHGetKnownFolderPath(id, 0, nullptr, &path);
    // Taken over before the check, because the system wants this pointer freed even after a
    // failure.
    const Owned<wchar_t*, CoTaskMemFree> owner{path};
    if (FAILED(result)) return std::nullopt;
    return path;
}

Result<> write_all(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile counts in 32 bits, so a longer buffer goes out in pieces: 5 GiB is offered as
        // 4,294,967,295 bytes and then, if all were taken, 1,073,741,825.
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
        if (!WriteFile(file, bytes.data(), size, &written, nullptr)) return os_failure();
        // Without this, a write that succeeds but takes nothing would repeat for ever.
        if (written == 0) return failure("failed to write whole buffer");
        bytes.remove_prefix(written);
    }
    return {};
}

Result<UniqueHandle> create_thread(std::size_t stack_size, std::function<void()> work) {
    using Work = std::function<void()>;
    const auto call = [](void* argument) -> unsigned {
        // The thread owns its work, and destroys it with all that it captured once the work has
        // returned.
        const std::unique_ptr<Work> owned{static_cast<Work*>(argument)};
        (*owned)();
        return 0;
    };
    // Owned here until the thread exists, so that a failed start still frees it.
    auto owned = std::make_unique<Work>(std::move(work));
    // The flag makes the size an address-space reservation, not memory committed at once. A size
    // of 0 takes the executable's default.
    const auto thread =
        _beginthreadex(nullptr, stack_size, call, owned.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == 0) return os_failure();
    std::ignore = owned.release();  // It is the thread's now.
    return UniqueHandle{reinterpret_cast<HANDLE>(thread)};
}

void name_this_thread(const std::string& name) {
    // Looked up, because the compiler's import library is older than the function.
    const auto found = GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "SetThreadDescription");
    if (found) std::bit_cast<HRESULT(WINAPI*)(HANDLE, PCWSTR)>(found)(GetCurrentThread(), widen(name).c_str());
}

}  // namespace

WindowsSystem::WindowsSystem() {
    // Lines end in a bare line feed. Started from the desktop, the process has no standard error at all.
    if (_fileno(stderr) >= 0) _setmode(_fileno(stderr), _O_BINARY);
}

Result<std::string> WindowsSystem::random_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    // The status is an NTSTATUS, which has to be recoded as an HRESULT before os_failure gets it.
    const auto status =
        BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), count, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) return os_failure(HRESULT_FROM_NT(status));
    return bytes;
}

std::optional<std::string> WindowsSystem::computer_name() {
    DWORD needed = 0;
    GetComputerNameExW(ComputerNamePhysicalDnsHostname, nullptr, &needed);
    std::wstring name(needed, L'\0');
    DWORD length = needed;
    // The first call counts the terminating null and a successful second one does not: a name of 4
    // characters gives 5, then 4. Any other pair means that the name changed in between.
    if (!GetComputerNameExW(ComputerNamePhysicalDnsHostname, name.data(), &length) || length + 1 != needed) {
        return std::nullopt;
    }
    return narrow(name.substr(0, name.find(L'\0')));
}

std::vector<std::string> WindowsSystem::arguments() {
    int count = 0;
    // The list and its texts are a single block, so one LocalFree releases them all. The first
    // entry is the program's own name.
    const Owned<wchar_t**, LocalFree> list{CommandLineToArgvW(GetCommandLineW(), &count)};
    std::vector<std::string> arguments;
    for (const auto* argument : std::span(list.get(), count)) arguments.push_back(narrow(argument));
    return arguments;
}

std::optional<std::string> WindowsSystem::environment_variable(const std::string& name) {
    std::wstring value(LONGEST_TEXT, L'\0');
    // The result is the length without the terminating null, or 0 for a variable that is not set.
    value.resize(GetEnvironmentVariableW(widen(name).c_str(), value.data(), LONGEST_TEXT));
    auto text = narrow(value);
    // Unset and empty variables are treated alike. A value that narrow and widen do not carry
    // there and back unchanged is dropped, not passed on altered.
    if (text.empty() || widen(text) != value) return std::nullopt;
    return text;
}

Result<fs::path> WindowsSystem::executable_path() {
    std::wstring path(LONGEST_TEXT, L'\0');
    if (GetModuleFileNameW(nullptr, path.data(), LONGEST_TEXT) == 0) return os_failure();
    // Going through c_str ends the path at its first null, and so leaves out the rest of the
    // buffer.
    return path.c_str();
}

std::optional<fs::path> WindowsSystem::roaming_data_folder() { return known_folder(FOLDERID_RoamingAppData); }

std::optional<fs::path> WindowsSystem::local_data_folder() { return known_folder(FOLDERID_LocalAppData); }

fs::path WindowsSystem::temporary_folder() {
    std::wstring path(LONGEST_TEXT, L'\0');
    GetTempPathW(LONGEST_TEXT, path.data());
    return path.c_str();
}

Result<FolderCreation> WindowsSystem::create_folder(const fs::path& path) {
    if (CreateDirectoryW(path.c_str(), nullptr)) return FolderCreation::Created;
    // A file of that name gives the same error, so NameTaken does not prove that there is a
    // folder.
    if (GetLastError() == ERROR_ALREADY_EXISTS) return FolderCreation::NameTaken;
    return os_failure();
}

Result<> WindowsSystem::write_new_file(const fs::path& path, std::string_view bytes) {
    // CREATE_NEW fails if the name exists, so no earlier file is overwritten.
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return os_failure();
    const UniqueHandle file{handle};
    auto written = write_all(file.get(), bytes);
    // A half-written file is not left behind. The handle is still open here, and the deletion can
    // succeed only because the file was opened with FILE_SHARE_DELETE.
    if (!written) DeleteFileW(path.c_str());
    return written;
}

std::string WindowsSystem::error_text(int code) { return os_failure(code).error().text; }

Result<> WindowsSystem::start_thread(std::function<void()> work) {
    // Dropping the handle on return does not end the thread, which runs on by itself.
    const auto thread = create_thread(/*stack_size=*/0, std::move(work));
    if (!thread) return std::unexpected(thread.error());
    return {};
}

Result<> WindowsSystem::run_on_thread(const std::string& name, std::size_t stack_size, std::function<void()> work) {
    // Capturing by reference is sound only because this method waits for the thread to end before
    // it returns.
    const auto thread = create_thread(stack_size, [&] {
        name_this_thread(name);
        work();
    });
    if (!thread) return std::unexpected(thread.error());
    WaitForSingleObject(thread->get(), INFINITE);
    return {};
}

// No destructor or exit handler runs and no buffered output is flushed, so whatever must be kept
// has to be written before this call.
void WindowsSystem::exit_process(int code) {
    // ExitProcess would still call into every library, and can hang on a lock held by a thread that it has just ended.
    TerminateProcess(GetCurrentProcess(), code);
    std::unreachable();
}

}  // namespace foyer

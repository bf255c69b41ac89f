/*
 * Answers questions about the process, the computer and the user's folders, and creates files,
 * folders and threads, through direct system calls and /proc. The constructor changes settings of
 * the whole process and must run before other descriptors are opened; the remaining methods need
 * no order among themselves. Values that may simply be absent come back as an empty optional,
 * while operations that fail carry the system's error code.
 */
#include "foyer/platform/linux/linux_system.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "foyer/platform/linux/posix.h"

namespace foyer {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> folder_named_by(const char* variable) {
    const char* value = std::getenv(variable);
    // An empty value is not absolute either, so it counts as unset.
    if (!value || !fs::path{value}.is_absolute()) return std::nullopt;
    return value;
}

// With XDG_STATE_HOME unset and HOME at /home/me, local_data_folder gives /home/me/.local/state.
// Nothing here creates the folder.
std::optional<fs::path> user_folder(const char* variable, const char* below_home) {
    if (auto folder = folder_named_by(variable)) return folder;
    if (const auto home = folder_named_by("HOME")) return *home / below_home;
    return std::nullopt;
}

Result<> write_all(const FileDescriptor& file, std::string_view bytes) {
    // A write may take only part of the bytes: if 4 of 10 go out, the loop continues with the
    // other 6. A write of nothing is a failure, or the loop might never end.
    while (!bytes.empty()) {
        const auto written = TEMP_FAILURE_RETRY(write(file.get(), bytes.data(), bytes.size()));
        if (written < 0) return os_failure();
        if (written == 0) return failure("failed to write whole buffer");
        bytes.remove_prefix(written);
    }
    return {};
}

}  // namespace

LinuxSystem::LinuxSystem() {
    // A standard error whose reader has gone must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Nor may a closed one hand its number, and with it our diagnostics, to the next file or socket.
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // open takes the lowest free number. Going upwards from 0 means that each closed
        // descriptor is replaced under its own number.
        if (fcntl(descriptor, F_GETFD) < 0) open("/dev/null", O_RDWR);
    }
}

Result<std::string> LinuxSystem::random_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    // getentropy refuses more than 256 bytes in one call, and that comes back as a failure.
    if (getentropy(bytes.data(), count) != 0) return os_failure();
    return bytes;
}

std::optional<std::string> LinuxSystem::computer_name() {
    utsname names{};
    if (uname(&names) != 0) return std::nullopt;
    return repair_utf8(names.nodename);
}

std::vector<std::string> LinuxSystem::arguments() {
    std::vector<std::string> arguments;
    std::ifstream command_line{"/proc/self/cmdline"};
    // Each argument in this file ends with a NUL, so empty ones are kept and no extra one appears
    // at the end. The first is the program's own name.
    for (std::string argument; std::getline(command_line, argument, '\0');) arguments.push_back(argument);
    return arguments;
}

std::optional<std::string> LinuxSystem::environment_variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // A value that is not UTF-8 is treated as unset, while an empty one is returned as an empty
    // string.
    if (!value || !is_utf8(value)) return std::nullopt;
    return value;
}

Result<fs::path> LinuxSystem::executable_path() {
    std::error_code error;
    auto path = fs::read_symlink("/proc/self/exe", error);
    if (error) return os_failure(error.value());
    return path;
}

std::optional<fs::path> LinuxSystem::roaming_data_folder() { return user_folder("XDG_DATA_HOME", ".local/share"); }

std::optional<fs::path> LinuxSystem::local_data_folder() { return user_folder("XDG_STATE_HOME", ".local/state"); }

fs::path LinuxSystem::temporary_folder() { return folder_named_by("TMPDIR").value_or("/tmp"); }

// Trying and then looking at the error makes check and creation one step, so of several callers
// only one sees Created. A file of that name also counts as NameTaken, and a missing parent is a
// failure.
Result<FolderCreation> LinuxSystem::create_folder(const fs::path& path) {
    if (mkdir(path.c_str(), S_IRWXU) == 0) return FolderCreation::Created;
    if (errno == EEXIST) return FolderCreation::NameTaken;
    return os_failure();
}

Result<> LinuxSystem::write_new_file(const fs::path& path, std::string_view bytes) {
    // O_EXCL refuses any existing name, even a dangling link, so nothing is overwritten. Only the
    // user may read or write the new file.
    const FileDescriptor file{open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR)};
    if (!file) return os_failure();
    auto written = write_all(file, bytes);
    // Removes a half-written file. It is certain to be the one created above, since an existing
    // file would have failed to open.
    if (!written) unlink(path.c_str());
    return written;
}

std::string LinuxSystem::error_text(int code) { return os_failure(code).error().text; }

// Nobody waits for this thread, so whatever work refers to must live long enough by itself. An
// exception that leaves work ends the process.
Result<> LinuxSystem::start_thread(std::function<void()> work) {
    try {
        std::thread{[work = std::move(work)] {
            pthread_setname_np(pthread_self(), "foyer task");
            work();
        }}.detach();
        return {};
    } catch (const std::system_error& error) {
        // Reached when the system cannot give another thread; work has not run then.
        return os_failure(error.code().value());
    }
}

// Uses pthreads directly because std::thread cannot set a stack size. The call returns only after
// work has finished.
Result<> LinuxSystem::run_on_thread(const std::string& name, std::size_t stack_size, std::function<void()> work) {
    std::function<void()> named_work = [&] {
        // The system refuses thread names of more than 15 bytes, so a longer one is cut.
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        work();
    };
    const auto call = [](void* function) -> void* {
        (*static_cast<std::function<void()>*>(function))();
        return nullptr;
    };

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    const std::unique_ptr<pthread_attr_t, int (*)(pthread_attr_t*)> owner{&attributes, pthread_attr_destroy};
    pthread_t thread{};
    // These functions return their error instead of setting errno. A stack size below the system's
    // minimum fails here, before work starts.
    if (const int error = pthread_attr_setstacksize(&attributes, stack_size)) return os_failure(error);
    if (const int error = pthread_create(&thread, &attributes, call, &named_work)) return os_failure(error);
    // The thread uses named_work, name and work from this call's stack, so returning earlier would
    // leave it with dangling references.
    pthread_join(thread, nullptr);
    return {};
}

// Ends at once, without running static destructors or exit handlers or flushing buffered streams.
void LinuxSystem::exit_process(int code) { _exit(code); }

}  // namespace foyer

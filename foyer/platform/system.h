#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "foyer/base/diagnostics.h"
#include "foyer/base/result.h"
#include "foyer/platform/interface.h"

namespace foyer {

using Instant = std::chrono::steady_clock::time_point;

enum class FolderCreation { Created, NameTaken };

/// The process and its surroundings. Any thread may call it.
class System : public Interface {
public:
    virtual Instant now() = 0;
    /// Returns at once if the instant has passed.
    virtual void sleep_until(Instant instant) = 0;
    virtual Result<std::string> random_bytes(std::size_t count) = 0;
    virtual std::optional<std::string> computer_name() = 0;

    virtual std::vector<std::string> arguments() = 0;
    /// Nothing if the variable is unset or not valid Unicode.
    virtual std::optional<std::string> environment_variable(const std::string& name) = 0;
    virtual Result<std::filesystem::path> executable_path() = 0;

    virtual std::optional<std::filesystem::path> roaming_data_folder() = 0;
    virtual std::optional<std::filesystem::path> local_data_folder() = 0;
    virtual std::filesystem::path temporary_folder() = 0;

    /// Creates one folder that belongs to the user alone.
    virtual Result<FolderCreation> create_folder(const std::filesystem::path& path) = 0;
    /// Writes a temporary file that must not exist yet. It leaves no partly written file behind.
    virtual Result<> write_new_file(const std::filesystem::path& path, std::string_view bytes) = 0;
    /// The system's message for one of its error codes, followed by " (os error CODE)".
    virtual std::string error_text(int code) = 0;

    /// Starts a thread that nobody waits for.
    virtual Result<> start_thread(std::function<void()> work) = 0;
    /// Runs `work` on a new thread and waits for it.
    virtual Result<> run_on_thread(const std::string& name, std::size_t stack_size, std::function<void()> work) = 0;

    /// Ends the process at once. No destructor runs, so a thread that is still at work cannot trip over one.
    [[noreturn]] virtual void exit_process(int code) = 0;
};

/// For what the program cannot start without: a generator that fails is a fatal error.
inline std::string essential_random_bytes(System& system, std::size_t count) {
    auto bytes = system.random_bytes(count);
    if (!bytes) fatal("the system's random generator failed: ", bytes.error().text);
    return std::move(*bytes);
}

}  // namespace foyer

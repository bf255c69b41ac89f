/*
 * Declares the System for Linux. It has no fields, since its methods ask the kernel, the
 * environment or the file system afresh each time, but constructing it changes how the whole
 * process treats broken pipes and closed standard streams.
 */
#pragma once

#include <thread>

#include "foyer/platform/system.h"

namespace foyer {

class LinuxSystem final : public System {
public:
    LinuxSystem();

    // This clock never goes back and ignores changes to the time of day. sleep_until takes
    // instants of the same kind and returns at once for one that has passed.
    Instant now() override { return std::chrono::steady_clock::now(); }
    void sleep_until(Instant instant) override { std::this_thread::sleep_until(instant); }
    Result<std::string> random_bytes(std::size_t count) override;
    std::optional<std::string> computer_name() override;
    std::vector<std::string> arguments() override;
    std::optional<std::string> environment_variable(const std::string& name) override;
    Result<std::filesystem::path> executable_path() override;
    std::optional<std::filesystem::path> roaming_data_folder() override;
    std::optional<std::filesystem::path> local_data_folder() override;
    std::filesystem::path temporary_folder() override;
    Result<FolderCreation> create_folder(const std::filesystem::path& path) override;
    Result<> write_new_file(const std::filesystem::path& path, std::string_view bytes) override;
    std::string error_text(int code) override;
    Result<> start_thread(std::function<void()> work) override;
    Result<> run_on_thread(const std::string& name, std::size_t stack_size, std::function<void()> work) override;
    [[noreturn]] void exit_process(int code) override;
};

}  // namespace foyer

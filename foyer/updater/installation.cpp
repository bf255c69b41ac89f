#include "foyer/updater/installation.h"

#include "foyer/updater/archive.h"

namespace foyer {
namespace {

namespace fs = std::filesystem;

constexpr int MAX_FOLDER_ATTEMPTS = 65536;
constexpr std::intptr_t HIGHEST_START_FAILURE = 32;

enum class PackageKind { Archive, Executable, WindowsInstaller };

struct StagedInstaller {
    PackageKind kind;
    fs::path path;
    bool written_from_bytes;
};

struct CommandLine {
    fs::path file;
    std::vector<std::string> arguments;
};

std::optional<PackageKind> classify(std::string_view bytes) {
    for (const auto* signature : {"PK\x03\x04", "PK\x05\x06", "PK\x07\x08", "PK00PK\x03\x04"}) {
        if (bytes.starts_with(signature)) return PackageKind::Archive;
    }
    if (bytes.starts_with("MZ")) return PackageKind::Executable;
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return PackageKind::WindowsInstaller;
    return std::nullopt;
}

std::unexpected<Error> failure_at(std::string_view text, const fs::path& path) {
    return failure(text, " at path \"", replace_all(replace_all(to_utf8(path), "\\", "\\\\"), "\"", "\\\""), "\"");
}

Result<fs::path> create_temporary_folder(const std::string& prefix, System& system) {
    constexpr std::string_view characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const auto parent = system.temporary_folder();
    for (int attempt = 0; attempt < MAX_FOLDER_ATTEMPTS; ++attempt) {
        auto suffix = system.random_bytes(6);
        if (!suffix) return std::unexpected(suffix.error());
        for (char& c : *suffix) c = characters[static_cast<unsigned char>(c) % characters.size()];

        auto folder = parent / path_from_utf8(prefix + *suffix);
        const auto created = system.create_folder(folder);
        if (!created) return failure_at(created.error().text, folder);
        if (*created == FolderCreation::Created) return folder;
    }
    return failure_at("too many temporary files exist", parent);
}

Result<StagedInstaller> find_extracted_installer(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator entry{folder, error}; entry != fs::directory_iterator{}; entry.increment(error)) {
        const auto& path = entry->path();
        if (path.extension() == ".exe") return StagedInstaller{PackageKind::Executable, path, false};
        if (path.extension() == ".msi") return StagedInstaller{PackageKind::WindowsInstaller, path, false};
    }
    if (error) return failure(error.message(), " (os error ", std::to_string(error.value()), ")");
    return failure("binary for the current target not found in the archive");
}

Result<StagedInstaller> stage(const AvailableUpdate& update, std::string_view bytes, System& system) {
    const auto kind = classify(bytes);
    if (!kind) return failure("invalid updater binary format");

    const auto release = concat(update.installation.application_name, "-", update.version);
    const auto folder = create_temporary_folder(concat(release, "-updater-"), system);
    if (!folder) return std::unexpected(folder.error());

    if (kind == PackageKind::Archive) {
        const auto extracted = extract_archive(bytes, *folder, system);
        if (!extracted) return std::unexpected(extracted.error());
        return find_extracted_installer(*folder);
    }
    const auto* extension = kind == PackageKind::Executable ? ".exe" : ".msi";
    const auto file = *folder / path_from_utf8(concat(release, "-installer", extension));
    if (const auto written = system.write_new_file(file, bytes); !written)
        return failure_at(written.error().text, file);
    return StagedInstaller{*kind, file, true};
}

CommandLine executable_command(const fs::path& installer, InstallMode mode) {
    if (mode == InstallMode::BasicUi) return {installer, {"/UPDATE"}};
    return {installer, {mode == InstallMode::Quiet ? "/S" : "/P", "/UPDATE"}};
}

CommandLine windows_installer_command(const fs::path& package, InstallMode mode, System& system) {
    const auto root = system.environment_variable("SYSTEMROOT");
    const auto path = to_utf8(package);
    const auto* mode_argument = mode == InstallMode::BasicUi ? "/qb+"
                                : mode == InstallMode::Quiet ? "/quiet"
                                                             : "/passive";
    return {path_from_utf8(root ? concat(*root, "\\System32\\msiexec.exe") : "msiexec.exe"),
            {"/i", path.contains(' ') ? concat("\"", path, "\"") : path, mode_argument, "/promptrestart"}};
}

std::string describe_start_failure(std::intptr_t result, System& system) {
    switch (result) {
    case 0: return "the system is out of memory or resources";
    case 2:
    case 3:
    case 5:
    case 8:
    case 11: return system.error_text(static_cast<int>(result));
    case 26: return "a sharing violation occurred";
    case 27:
    case 31: return "no application is associated with the installer";
    case 28:
    case 29:
    case 30: return "the DDE transaction failed";
    case 32: return "the specified DLL was not found";
    default: return concat("ShellExecuteW failed with code ", std::to_string(result));
    }
}

}  // namespace

Error install_update(const AvailableUpdate& update, std::string_view package_bytes, System& system, Desktop& desktop) {
    const auto installer = stage(update, package_bytes, system);
    if (!installer) return installer.error();
    if (update.installation.before_exit) update.installation.before_exit();

    const auto& settings = update.settings;
    auto command = installer->kind == PackageKind::Executable
                       ? executable_command(installer->path, settings.install_mode)
                       : windows_installer_command(installer->path, settings.install_mode, system);
    command.arguments.insert(command.arguments.end(), settings.installer_args.begin(), settings.installer_args.end());

    const auto result = desktop.start_program(command.file, join(command.arguments, " "));
    if (result > HIGHEST_START_FAILURE) system.exit_process(0);

    std::error_code ignored;
    if (installer->written_from_bytes) fs::remove(installer->path, ignored);
    return {describe_start_failure(result, system)};
}

}  // namespace foyer

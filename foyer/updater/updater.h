#pragma once

#include "foyer/shell/extension.h"
#include "foyer/updater/manifest.h"
#include "foyer/updater/settings.h"

namespace foyer {

/// Whether a release counts as an update of the current version.
using VersionRule = std::function<bool(const SemanticVersion& current, const ReleaseManifest& release)>;

/// The updater extension's shared state.
struct UpdaterContext {
    UpdaterSettings settings;
    HttpHeaders headers{};
    std::optional<std::string> target{};
    VersionRule version_rule{};
};

/// Only reads its settings. The program decides when to check, download and install, and pages cannot.
class UpdaterExtension final : public Extension {
public:
    std::string_view name() const override { return "updater"; }
    Result<> initialise(const AppHandle& app, const Json& section) override;
};

/// The running program, as an installation needs to know it. No installer is ever asked to start it again.
struct Installation {
    std::string application_name;
    std::filesystem::path executable_folder{};
    std::vector<std::string> launch_args{};
    /// Runs just before the installer starts.
    std::function<void()> before_exit{};
};

struct UpdaterBuilder {
    UpdaterSettings settings;
    SemanticVersion current_version;
    Installation installation;
    HttpHeaders headers{};
    std::optional<std::string> target{};
    /// Without one, only a greater version is an update.
    VersionRule version_rule{};
};

/// A builder that `build_updater` has found complete.
struct ConfiguredUpdater : UpdaterBuilder {
    std::string_view architecture;
};

struct AvailableUpdate {
    std::string version;
    std::string current_version{};
    Url download_url;
    std::string signature{};
    std::optional<std::chrono::sys_seconds> date{};
    std::optional<std::string> notes{};
    Json raw_manifest{};
    std::string target{};
    HttpHeaders headers{};
    UpdaterSettings settings{};
    Installation installation{};
};

/// Null if the extension is not registered.
const UpdaterContext* get_updater_state(const AppHandle& app);
UpdaterSettings clone_updater_config(const UpdaterContext& state);
UpdaterBuilder new_updater_builder(const AppHandle& app, UpdaterSettings settings);
void set_updater_launch_args(UpdaterBuilder& builder, std::vector<std::string> arguments);
Result<ConfiguredUpdater> build_updater(UpdaterBuilder builder, System& system);

std::string_view format_updater_error(const Error& error);

}  // namespace foyer

#include "foyer/updater/updater.h"

#include "foyer/shell/context.h"

namespace foyer {

Result<> UpdaterExtension::initialise(const AppHandle& app, const Json& section) {
    auto settings = read_updater_settings(section);
    if (!settings) return std::unexpected(settings.error());
    app.manage<UpdaterContext>(UpdaterContext{std::move(*settings)});
    return {};
}

const UpdaterContext* get_updater_state(const AppHandle& app) { return app.find_state<UpdaterContext>(); }

UpdaterSettings clone_updater_config(const UpdaterContext& state) { return state.settings; }

UpdaterBuilder new_updater_builder(const AppHandle& app, UpdaterSettings settings) {
    return {std::move(settings), app.package().version, Installation{app.package().name}};
}

void set_updater_launch_args(UpdaterBuilder& builder, std::vector<std::string> arguments) {
    builder.installation.launch_args = std::move(arguments);
}

Result<ConfiguredUpdater> build_updater(UpdaterBuilder builder, System& system) {
    if (builder.settings.endpoints.empty()) return failure("Updater does not have any endpoints set.");

    const auto executable = system.executable_path();
    if (!executable) return std::unexpected(executable.error());
    if (!executable->has_relative_path()) return failure("Failed to determine updater package extract path.");
    builder.installation.executable_folder = executable->parent_path();

    return ConfiguredUpdater{std::move(builder), "x86_64"};
}

std::string_view format_updater_error(const Error& error) { return error.text; }

}  // namespace foyer

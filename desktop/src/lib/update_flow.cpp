/*
 * Fetches a newer release in the background and installs it at exit. The task asks for a release,
 * downloads its package and puts both into the shared pending slot, from which the exit event
 * takes them. Until then a failure is only reported, and the program runs on.
 */
#include "lib/update_flow.h"

#include "foyer/updater/download.h"
#include "foyer/updater/installation.h"
#include "foyer/updater/release_check.h"
#include "foyer/updater/signature.h"

namespace kestrovin {

using namespace foyer;

namespace {

void report_failure(const Error& error) { report(concat("[update] ", format_updater_error(error))); }

Result<ConfiguredUpdater> make_updater(const AppHandle& app) {
    const auto* state = get_updater_state(app);
    // `setup` adds the extension before it spawns the task, and that order has to stay.
    if (!state) fatal("the updater extension is not registered");

    auto builder = new_updater_builder(app, clone_updater_config(*state));
    builder.headers = state->headers;
    builder.target = state->target;
    set_updater_launch_args(builder, app.system().arguments());
    builder.version_rule = state->version_rule;
    // A rule already in the state wins; the downgrade setting only fills the gap.
    if (!builder.version_rule && builder.settings.allow_downgrades) builder.version_rule = versions_differ;
    // Holds its own copy of the handle, because the reference passed in may be gone when the hook
    // runs.
    builder.installation.before_exit = [app] { app.clean_up_before_exit(); };
    return build_updater(std::move(builder), app.system());
}

// The whole package is held in memory, so an allocation can fail. The handler turns that into an
// ordinary error, which the task reports like the others.
Result<std::optional<DownloadedUpdate>> find_and_download_update(const AppHandle& app) try {
    const auto updater = make_updater(app);
    if (!updater) return std::unexpected(updater.error());

    auto found = check_for_update(*updater, app.network());
    if (!found) return std::unexpected(found.error());
    auto& update = *found;
    // No newer release is a success without a value, and the task passes over it in silence.
    if (!update) return std::nullopt;

    auto package = download_update(*update, app.network());
    if (!package) return std::unexpected(package.error());
    return DownloadedUpdate{std::move(*update), std::move(*package)};
} catch (const std::bad_alloc&) {
    return failure("out of memory");
}

void update_task(const AppHandle& app) {
    auto outcome = find_and_download_update(app);
    if (!outcome) {
        report_failure(outcome.error());
    } else if (auto& downloaded = *outcome) {
        report(concat("[update] ", downloaded->update.version, " downloaded, installs on quit"));
        if (auto slot = app.state<PendingUpdate>().entry.lock()) *slot = std::move(downloaded);
    }
}

}  // namespace

void spawn_update_task(const AppHandle& app) {
    if (const auto started = app.spawn([app] { update_task(app); }); !started) report_failure(started.error());
}

void on_run_event(const AppHandle& app, RunEvent event) {
    if (event != RunEvent::Exit) return;
    // Taking the entry empties the slot, and the lock is not held during the installation.
    const auto pending = app.state<PendingUpdate>().entry.take();
    if (!pending) return;

    const auto& [update, bytes] = *pending;
    const auto verified = verify_update_signature(update, bytes);
    // `install_update` hands back an error and no success value, so what arrives here is a failure
    // in either case. The signature is checked on the same bytes that are installed.
    report_failure(verified ? install_update(update, bytes, app.system(), app.desktop()) : verified.error());
}

}  // namespace kestrovin

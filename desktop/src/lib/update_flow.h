#pragma once

#include "foyer/base/guarded.h"
#include "foyer/updater/updater.h"

// An update is fetched in the background, once per start, and installed when the user quits.
namespace kestrovin {

struct DownloadedUpdate {
    foyer::AvailableUpdate update;
    std::string package_bytes;
};

/// The verified update that waits for the exit.
struct PendingUpdate {
    foyer::Guarded<std::optional<DownloadedUpdate>> entry;
};

void spawn_update_task(const foyer::AppHandle& app);

/// On the exit event, installs the pending update, and then does not return.
void on_run_event(const foyer::AppHandle& app, foyer::RunEvent event);

}  // namespace kestrovin

#pragma once

#include "foyer/updater/updater.h"

namespace foyer {

/// Asks the updater's endpoints in turn for the latest release. No value means that there is no update.
Result<std::optional<AvailableUpdate>> check_for_update(const ConfiguredUpdater& updater, Network& network);

bool release_is_newer(const SemanticVersion& current, const ReleaseManifest& release);
bool versions_differ(const SemanticVersion& current, const ReleaseManifest& release);

}  // namespace foyer

#pragma once

#include "foyer/updater/updater.h"

namespace foyer {

/// Writes a verified package to a new temporary folder, starts its installer and ends the process with 0.
/// It returns only if that fails.
Error install_update(const AvailableUpdate& update, std::string_view package_bytes, System& system, Desktop& desktop);

}  // namespace foyer

#pragma once

#include "foyer/shell/app_handle.h"

namespace kestrovin {

/// Completes the start once the event loop is ready: opens the main window and starts looking for an update.
foyer::Result<> setup(const foyer::AppHandle& app);

}  // namespace kestrovin

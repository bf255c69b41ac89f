#pragma once

#include "foyer/shell/app_handle.h"

namespace kestrovin {

/// The work behind one open request. It waits for the main thread, so it runs on another.
void panel_task(const foyer::AppHandle& app, const std::optional<std::string>& text);

}  // namespace kestrovin

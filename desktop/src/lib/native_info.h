#pragma once

#include "foyer/base/json.h"
#include "foyer/shell/app_handle.h"

namespace kestrovin {

/// What dashboard pages in the main window find as `window.__KV_NATIVE__`.
using NativeInfo = foyer::Json;

NativeInfo build_native_info(const foyer::AppHandle& app);

/// Gives dashboard pages the native information, and built-in pages the dashboard's origin.
std::string build_main_init_script(const std::string& origin, const NativeInfo& info);

/// The id stored in the folder. In place of a missing or unusable one, a new id, which is stored if possible.
std::string load_install_id(const std::optional<std::filesystem::path>& folder, foyer::System& system);

std::optional<std::string> read_computer_name(foyer::System& system);

}  // namespace kestrovin

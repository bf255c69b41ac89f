#pragma once

#include <filesystem>

#include "foyer/base/result.h"
#include "foyer/platform/system.h"

namespace foyer {

/// Extracts a ZIP archive into an empty folder. It refuses a link, and any entry whose name could lead elsewhere on
/// Windows or on Linux.
Result<> extract_archive(std::string_view bytes, const std::filesystem::path& folder, System& system);

}  // namespace foyer

#pragma once

#include "foyer/updater/updater.h"

namespace foyer {

/// Whether the bytes were signed with the configured key, for the version that was announced. Key and signature are
/// minisign files, each wrapped in one more layer of Base64.
Result<> verify_update_signature(const AvailableUpdate& update, std::string_view package_bytes);

}  // namespace foyer

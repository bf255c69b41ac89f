#pragma once

#include "foyer/shell/context.h"

namespace kestrovin {

/// A version text that does not parse is a fatal error; an icon that does not load is none.
foyer::AppContext build_app_context(foyer::EmbeddedAssetTable assets, foyer::WindowSystem& windows);

}  // namespace kestrovin

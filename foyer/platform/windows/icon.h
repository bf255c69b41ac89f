#pragma once

#include "foyer/platform/window.h"
#include "foyer/platform/windows/win32.h"

namespace foyer {

using UniqueIcon = Owned<HICON, DestroyIcon>;

/// Icon group 32512 of the running executable, at the system's icon size.
Result<RgbaImage> load_program_icon();

/// The pixels of an icon of the given size.
Result<RgbaImage> icon_to_rgba(HICON icon, int width, int height);

/// Null if the system refuses.
UniqueIcon icon_from_rgba(const RgbaImage& image);

}  // namespace foyer

#pragma once

#include "foyer/updater/updater.h"

namespace foyer {

/// A package is held in memory before it can be verified, so an endless one must not take the program down.
inline constexpr std::size_t PACKAGE_SIZE_LIMIT = std::size_t{1} << 30;

/// The update's package, whole and verified.
Result<std::string> download_update(const AvailableUpdate& update, Network& network,
                                    std::size_t size_limit = PACKAGE_SIZE_LIMIT);

}  // namespace foyer

#pragma once

#include <string>

namespace foyer {

/// The version-4 UUID made of 16 random bytes, in lower case with hyphens.
std::string uuid_from(std::string random_bytes);

}  // namespace foyer

#pragma once

#include <cstdint>
#include <string_view>

namespace foyer {

/// SipHash-1-3 under the key of all zeros.
std::uint64_t siphash_1_3(std::string_view bytes);

}  // namespace foyer

#pragma once

#include <chrono>

#include "foyer/base/result.h"

namespace foyer {

/// An RFC 3339 date-time, to the second.
Result<std::chrono::sys_seconds> parse_date_time(std::string_view text);

}  // namespace foyer

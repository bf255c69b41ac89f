#pragma once

#include "foyer/base/result.h"

namespace foyer {

/// Standard Base64 in its one canonical form: padded, without blanks or line breaks, with no stray bits at the end.
Result<std::string> decode_base64(std::string_view text);

}  // namespace foyer

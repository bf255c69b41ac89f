#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace foyer {

using Json = nlohmann::json;

/// Reads text from outside. Nesting is limited, because copying and writing a value recurse.
std::optional<Json> parse_json(std::string_view text);

/// Compact, with keys in byte order. The result is also a JavaScript literal.
std::string write_json(const Json& value);

}  // namespace foyer

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foyer {

/// The packaging marker as it stands in this executable. A packaging step may overwrite its last three letters.
std::string bundle_type_marker();

/// The name of the kind of installer that a marker stands for, such as "nsis".
std::optional<std::string_view> read_bundle_type(std::string_view marker);

}  // namespace foyer

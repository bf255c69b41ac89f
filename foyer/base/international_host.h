#pragma once

#include <optional>
#include <string>

namespace foyer {

/// The ASCII form of a domain name beyond ASCII. The mapping needs Unicode's tables, so each platform supplies it from
/// its system, in a target of its own beneath this one.
std::optional<std::string> international_host_to_ascii(const std::string& domain);

}  // namespace foyer

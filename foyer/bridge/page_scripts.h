#pragma once

#include <string>
#include <vector>

namespace foyer {

/// The scripts that make up `window.foyer`. They offer far more commands than any grant admits.
std::vector<std::string> global_page_scripts();

}  // namespace foyer

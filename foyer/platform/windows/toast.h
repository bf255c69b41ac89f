#pragma once

#include "foyer/base/result.h"

namespace foyer {

std::string toast_document(std::string_view title, std::string_view body);

/// Windows shows toasts for a program that is not packaged only if the user's registry knows its identifier.
void register_for_toasts(const std::string& identifier, const std::string& display_name);

Result<> show_toast(const std::string& identifier, const std::string& document);

}  // namespace foyer

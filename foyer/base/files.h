#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foyer {

std::optional<std::string> read_file(const std::filesystem::path& path);

/// Creates or replaces a file, and the folders above it. Failures are ignored.
void try_to_write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace foyer

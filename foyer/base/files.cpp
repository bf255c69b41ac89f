/*
 * Reads and writes whole files in binary mode, giving a failed read as no value.
 */
#include "foyer/base/files.h"

#include <fstream>

namespace foyer {

std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;

    std::string bytes(size, '\0');
    // A file that shrank after its size was taken fails here; of one that grew, just the first
    // `size` bytes are read.
    if (!std::ifstream{path, std::ios::binary}.read(bytes.data(), std::ssize(bytes))) return std::nullopt;
    return bytes;
}

void try_to_write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream{path, std::ios::binary} << bytes;
}

}  // namespace foyer

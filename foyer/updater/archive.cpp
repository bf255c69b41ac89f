#include "foyer/updater/archive.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <memory>

namespace foyer {
namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

std::unexpected<Error> invalid_archive(std::string_view detail) { return failure("invalid Zip archive: ", detail); }

std::unexpected<Error> io_failure(const Error& error) { return failure("i/o error: ", error.text); }

std::unexpected<Error> reader_failure(zip_error_t* error) {
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD: return failure("unsupported Zip archive: ", zip_error_strerror(error));
    default: return invalid_archive(zip_error_strerror(error));
    }
}

Result<Archive> open_archive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    const std::unique_ptr<zip_error_t, decltype(&zip_error_fini)> error_owner{&error, zip_error_fini};

    const std::unique_ptr<zip_source_t, decltype(&zip_source_free)> source{
        zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error), zip_source_free};
    if (!source) return reader_failure(&error);
    Archive archive{zip_open_from_source(source.get(), ZIP_RDONLY, &error), zip_discard};
    if (!archive) return reader_failure(&error);
    zip_source_keep(source.get());  // The archive has taken over one reference.
    return archive;
}

/// To Windows, such a name is a device in whichever folder it stands, with any extension.
bool is_device_name(std::string_view component) {
    const auto stem = ascii_lowercase(strip_trailing(split(component, ".").front(), " "));
    const auto is_one_of = [](std::string_view text, std::string_view list) {
        return std::ranges::count(split(list, " "), text) > 0;
    };
    return is_one_of(stem, "con prn aux nul conin$ conout$") ||
           (is_one_of(stem.substr(0, 3), "com lpt") && is_one_of(stem.substr(3), "0 1 2 3 4 5 6 7 8 9 ¹ ² ³"));
}

bool stays_inside(std::string_view name) {
    // Windows drops dots and blanks from the end of a name, so ".. " is no better than "..".
    const auto is_plain = [](std::string_view component) {
        return component.empty() || component == "." ||
               (!strip_trailing(component, ". ").empty() && !is_device_name(component));
    };
    return !name.starts_with('/') && !name.contains('\\') && !name.contains(':') && is_utf8(name) &&
           std::ranges::all_of(split(name, "/"), is_plain);
}

bool is_link(zip_t* archive, zip_uint64_t index) {
    constexpr zip_uint32_t file_type_bits = 0170000;
    constexpr zip_uint32_t link_type = 0120000;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive, index, 0, nullptr, &attributes);
    return (attributes >> 16 & file_type_bits) == link_type;
}

Result<std::string> read_entry(zip_t* archive, const zip_stat_t& entry) {
    if (!zip_compression_method_supported(entry.comp_method, /*compress=*/0)) {
        return failure("compression method not supported: ", std::to_string(entry.comp_method));
    }
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file{zip_fopen_index(archive, entry.index, 0), zip_fclose};
    if (!file) return reader_failure(zip_get_error(archive));

    std::string bytes;
    std::array<char, 65536> chunk{};
    while (const auto size = zip_fread(file.get(), chunk.data(), chunk.size())) {
        if (size < 0) return reader_failure(zip_file_get_error(file.get()));
        bytes.append(chunk.data(), size);
    }
    return bytes;
}

Result<> extract_entry(zip_t* archive, zip_uint64_t index, std::filesystem::path path, System& system) {
    zip_stat_t entry;
    if (zip_stat_index(archive, index, 0, &entry) != 0) return reader_failure(zip_get_error(archive));
    if (!stays_inside(entry.name) || is_link(archive, index)) {
        return invalid_archive(concat("the entry ", entry.name, " leads outside the folder"));
    }

    auto components = split(entry.name, "/");
    const auto file_name = components.back();
    components.pop_back();
    for (const auto component : components) {
        path /= path_from_utf8(component);
        if (const auto created = system.create_folder(path); !created) return io_failure(created.error());
    }
    if (file_name.empty()) return {};

    const auto bytes = read_entry(archive, entry);
    if (!bytes) return std::unexpected(bytes.error());
    const auto written = system.write_new_file(path / path_from_utf8(file_name), *bytes);
    if (!written) return io_failure(written.error());
    return {};
}

}  // namespace

Result<> extract_archive(std::string_view bytes, const std::filesystem::path& folder, System& system) try {
    const auto archive = open_archive(bytes);
    if (!archive) return std::unexpected(archive.error());
    const auto count = zip_get_num_entries(archive->get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        if (auto extracted = extract_entry(archive->get(), index, folder, system); !extracted) return extracted;
    }
    return {};
} catch (const std::bad_alloc&) {
    return io_failure({"out of memory"});
}

}  // namespace foyer

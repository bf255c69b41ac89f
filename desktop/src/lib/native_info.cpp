/*
 * Collects what the dashboard is told about this installation and writes it into a script for the
 * main window's pages. The install id comes from a file in the data folder or is made anew, and
 * the computer name comes from the system. The script decides by the page's own location what it
 * exposes there.
 */
#include "lib/native_info.h"

#include <algorithm>

#include "foyer/base/files.h"
#include "foyer/base/uuid.h"
#include "foyer/shell/context.h"

namespace kestrovin {

using namespace foyer;

namespace {

constexpr auto INSTALL_ID_FILE = "install-id";
constexpr std::size_t INSTALL_ID_MIN_BYTES = 16;
constexpr std::size_t INSTALL_ID_MAX_BYTES = 64;
constexpr std::size_t COMPUTER_NAME_MAX_CHARS = 80;

bool is_install_id(std::string_view text) {
    return text.size() >= INSTALL_ID_MIN_BYTES && text.size() <= INSTALL_ID_MAX_BYTES &&
           std::ranges::all_of(text, is_letter_digit_or_hyphen);
}

}  // namespace

std::string load_install_id(const std::optional<std::filesystem::path>& folder, System& system) {
    const auto stored = folder ? read_file(*folder / INSTALL_ID_FILE) : std::nullopt;
    // White space around the id, such as a final newline, is tolerated. A file of the wrong length
    // or with other characters is treated like a missing one and overwritten below.
    if (stored && is_install_id(trim(*stored))) return std::string{trim(*stored)};

    auto id = uuid_from(essential_random_bytes(system, 16));
    // Without a folder, or when the write fails, the id lasts for this run only and the next start
    // makes another.
    if (folder) try_to_write_file(*folder / INSTALL_ID_FILE, id);
    return id;
}

std::optional<std::string> read_computer_name(System& system) {
    const auto reported = system.computer_name().value_or("");
    const auto name = trim(reported);
    if (name.empty()) return std::nullopt;
    return std::string{first_characters(name, COMPUTER_NAME_MAX_CHARS)};
}

NativeInfo build_native_info(const AppHandle& app) {
    const auto install_id = load_install_id(app.app_data_folder(), app.system());
    const auto name = read_computer_name(app.system());
    return {
        {"appVersion", app.package().version.text()}, {"features", Json::array()}, {"installId", install_id},
        {"name", name ? Json(*name) : Json(nullptr)}, {"platform", PLATFORM_NAME}, {"shell", SHELL_NAME},
    };
}

std::string build_main_init_script(const std::string& origin, const NativeInfo& info) {
    // Built-in pages get the origin and return before the native information, and pages of any
    // other origin get nothing. Both values are written as JSON, so a quote in the computer name
    // stays inside its string.
    return concat("(function(){ var o = ", write_json(origin), "; if (location.protocol === '", BUILTIN_SCHEME,
                  ":' || location.hostname === '", BUILTIN_HOST,
                  "') { window.__KV_ORIGIN__ = o; return; } if (location.origin !== o) return; window.__KV_NATIVE__ = ",
                  write_json(info), "; })();");
}

}  // namespace kestrovin

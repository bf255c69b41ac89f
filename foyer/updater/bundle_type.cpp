#include "foyer/updater/bundle_type.h"

#include <array>

namespace foyer {
namespace {

// Volatile, so that the bytes are read from the file's own copy and not folded into the code.
const volatile char MARKER[] = "FOYER-PACKAGING-MARKER::NSS";
constexpr std::size_t PREFIX_LENGTH = 24;

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> INSTALLER_NAMES{
    {{"DEB", "deb"}, {"RPM", "rpm"}, {"APP", "appimage"}, {"MSI", "msi"}, {"NSS", "nsis"}}};

}  // namespace

std::string bundle_type_marker() {
    std::string marker;
    for (std::size_t i = 0; i + 1 < sizeof MARKER; ++i) marker += MARKER[i];
    return marker;
}

std::optional<std::string_view> read_bundle_type(std::string_view marker) {
    // The prefix is not spelled out a second time, so that a packaging step finds it exactly once.
    if (!marker.starts_with(bundle_type_marker().substr(0, PREFIX_LENGTH))) return std::nullopt;
    for (const auto& [letters, name] : INSTALLER_NAMES) {
        if (marker.substr(PREFIX_LENGTH) == letters) return name;
    }
    return std::nullopt;
}

}  // namespace foyer

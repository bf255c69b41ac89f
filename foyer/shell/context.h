#pragma once

#include <map>
#include <memory>

#include "foyer/base/json.h"
#include "foyer/base/semantic_version.h"
#include "foyer/bridge/command_authority.h"
#include "foyer/platform/window.h"
#include "foyer/shell/assets.h"

namespace foyer {

/// What the program keeps of its configuration document. The shell opens no window of its own accord and adds no
/// content-security policy to built-in pages, so there is no member for either.
struct ShellConfig {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::string frontend_dist;
    bool global_page_interface = false;
    std::vector<std::string> icons;
    /// Each extension's section, by the extension's name.
    std::map<std::string, Json, std::less<>> plugins;
};

struct PackageDetails {
    std::string name;
    SemanticVersion version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

/// Everything about a program that is fixed when it is built.
struct AppContext {
    ShellConfig config;
    PackageDetails package;
    std::optional<RgbaImage> default_window_icon;
    CommandAuthority authority;
    std::unique_ptr<const EmbeddedAssetTable> assets;
    std::optional<std::vector<std::string>> global_page_scripts;
};

}  // namespace foyer

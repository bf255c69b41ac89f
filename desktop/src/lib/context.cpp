/*
 * Gathers the generated configuration, the default icon, the embedded assets and the permission
 * catalogue into the one context from which the application is built. Each part is prepared in a
 * local first, because the returned aggregate moves out of the configuration.
 */
#include "lib/context.h"

#include "foyer/base/diagnostics.h"
#include "foyer/bridge/page_scripts.h"
#include "lib/build_settings.h"

namespace kestrovin {

using namespace foyer;

AppContext build_app_context(EmbeddedAssetTable assets, WindowSystem& windows) {
    auto config = configuration_record();
    auto icon = windows.load_default_window_icon();

    const auto version = SemanticVersion::parse(config.version);
    if (!version) fatal("src/lib: the context's version does not parse: ", version.error().text);
    PackageDetails package{config.product_name, *version, company_name, "Kestrovin for Mac and Windows",
                           "kestrovin-desktop"};

    // The flag is read here, before `config` is moved away below. When it is off, the context
    // carries no page scripts.
    auto page_scripts = config.global_page_interface ? std::optional{global_page_scripts()} : std::nullopt;
    return {
        .config = std::move(config),
        .package = std::move(package),
        .default_window_icon = std::move(icon),
        .authority = CommandAuthority{build_permission_catalogue()},
        .assets = std::make_unique<EmbeddedAssetTable>(assets),
        .global_page_scripts = std::move(page_scripts),
    };
}

}  // namespace kestrovin

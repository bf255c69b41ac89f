#pragma once

#include "foyer/shell/context.h"

// What the build fills in. Only build_settings.cpp.in depends on the values.
namespace kestrovin {

/// As it was given to the build: it may not even be a URL. Use `dashboard_origin`.
extern const std::string_view KV_ORIGIN;
extern const std::string_view default_origin;
extern const std::string_view company_name;

/// kestrovin.json, and the record generated from it.
extern const std::string_view embedded_config_document;
foyer::ShellConfig configuration_record();

extern const foyer::EmbeddedAssetTable embedded_assets;

}  // namespace kestrovin

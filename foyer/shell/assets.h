#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foyer/platform/web_view.h"

namespace foyer {

struct EmbeddedAsset {
    std::string_view key;  // a path that begins with "/"
    std::span<const unsigned char> compressed;
};

struct PageScriptHash {
    std::string_view page_key;
    std::string_view hash;
};

/// The program's built-in files, each a Brotli stream. Constant data made by the build.
struct EmbeddedAssetTable {
    std::span<const EmbeddedAsset> assets;
    /// For a content-security policy: hashes for every page, and for single pages.
    std::span<const std::string_view> global_script_hashes{};
    std::span<const PageScriptHash> per_page_script_hashes{};

    /// Decodes the file afresh. Nothing if the key is absent or its stream is broken.
    std::optional<std::string> lookup_asset(std::string_view key) const;
    std::span<const EmbeddedAsset> list_assets() const { return assets; }
    std::vector<std::string_view> page_script_hashes(std::string_view page_key) const;
};

/// Answers an address under the origin for built-in pages. One that names no asset gets "/index.html".
std::optional<BuiltinPage> serve_builtin_page(const EmbeddedAssetTable& table, std::string_view address);

}  // namespace foyer

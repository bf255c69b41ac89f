#pragma once

#include <chrono>
#include <map>
#include <variant>

#include "foyer/base/json.h"
#include "foyer/base/semantic_version.h"
#include "foyer/base/url.h"

namespace foyer {

struct PlatformEntry {
    Url url;
    std::string signature;
};

using PlatformMap = std::map<std::string, PlatformEntry>;

/// The update host's announcement of its latest release.
struct ReleaseManifest {
    SemanticVersion version;
    std::optional<std::string> notes;
    std::optional<std::chrono::sys_seconds> pub_date;
    /// A package for each platform key, or one for all.
    std::variant<PlatformMap, PlatformEntry> packages;

    const PlatformEntry* package_for(const std::string& platform_key) const;
};

Result<ReleaseManifest> read_release_manifest(const Json& value);

}  // namespace foyer

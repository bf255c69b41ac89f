#include "foyer/updater/manifest.h"

#include <span>

#include "foyer/base/date_time.h"
#include "foyer/updater/json_reading.h"

namespace foyer {
namespace {

/// Visits an object's members in the order of their names, or an array that holds their values in the order given.
template <class Visit>
Result<> for_each_member(const Json& value, std::initializer_list<std::string_view> names_by_position, Visit visit) {
    const std::span names{names_by_position};
    const bool is_whole_array = value.is_array() && value.size() == names.size();
    if (!value.is_object() && !is_whole_array) {
        return wrong_type(value, concat("an object or an array of ", std::to_string(names.size()), " values"));
    }
    std::size_t position = 0;
    for (auto member = value.begin(); member != value.end(); ++member, ++position) {
        if (auto read = visit(value.is_object() ? member.key() : names[position], *member); !read) return read;
    }
    return {};
}

Result<SemanticVersion> parse_manifest_version(const Json& value) {
    const auto text = read_text(value);
    if (!text) return std::unexpected(text.error());
    return SemanticVersion::parse(strip_leading(*text, "v"));
}

Result<Url> parse_manifest_url(const Json& value) { return read_url(value); }

Result<PlatformEntry> read_platform_entry(const Json& entry) {
    std::optional<Url> url;
    std::optional<std::string> signature;
    const auto read = for_each_member(entry, {"url", "signature"}, [&](std::string_view name, const Json& value) {
        if (name == "url") return store(url, parse_manifest_url(value));
        if (name == "signature") return store(signature, read_text(value));
        return Result<>{};
    });
    if (!read) return std::unexpected(read.error());
    if (!url) return missing_field("url");
    if (!signature) return missing_field("signature");
    return PlatformEntry{std::move(*url), std::move(*signature)};
}

Result<PlatformMap> read_platform_map(const Json& value) {
    if (!value.is_object()) return wrong_type(value, "an object");
    PlatformMap platforms;
    for (const auto& [key, member] : value.items()) {
        auto entry = read_platform_entry(member);
        if (!entry) return std::unexpected(entry.error());
        platforms.emplace(key, std::move(*entry));
    }
    return platforms;
}

struct ManifestMembers {
    std::optional<SemanticVersion> version;
    std::optional<std::string> notes;
    std::optional<std::string> pub_date;
    std::optional<PlatformMap> platforms;
    std::optional<Url> url;
    std::optional<std::string> signature;

    Result<> read(std::string_view name, const Json& value) {
        if (name == "version" || name == "name") {
            return version ? duplicate_field("version") : store(version, parse_manifest_version(value));
        }
        if (value.is_null()) return {};
        if (name == "notes") return store(notes, read_text(value));
        if (name == "pub_date") return store(pub_date, read_text(value));
        if (name == "platforms") return store(platforms, read_platform_map(value));
        if (name == "url") return store(url, parse_manifest_url(value));
        if (name == "signature") return store(signature, read_text(value));
        return {};
    }
};

}  // namespace

const PlatformEntry* ReleaseManifest::package_for(const std::string& platform_key) const {
    const auto* platforms = std::get_if<PlatformMap>(&packages);
    if (!platforms) return &std::get<PlatformEntry>(packages);
    const auto found = platforms->find(platform_key);
    return found == platforms->end() ? nullptr : &found->second;
}

Result<ReleaseManifest> read_release_manifest(const Json& value) {
    ManifestMembers members;
    const auto read = for_each_member(value, {"version", "notes", "pub_date", "platforms", "url", "signature"},
                                      std::bind_front(&ManifestMembers::read, &members));
    if (!read) return std::unexpected(read.error());
    if (!members.version) return missing_field("version");

    ReleaseManifest manifest{std::move(*members.version), std::move(members.notes), {}, {}};
    if (members.pub_date) {
        const auto dated = store(manifest.pub_date, parse_date_time(*members.pub_date));
        if (!dated) return failure("invalid value for `pub_date`: ", dated.error().text);
    }

    if (members.platforms) {
        manifest.packages = std::move(*members.platforms);
        return manifest;
    }
    if (!members.url) return failure("the `url` field was not set on the updater response");
    if (!members.signature) return failure("the `signature` field was not set on the updater response");
    manifest.packages = PlatformEntry{std::move(*members.url), std::move(*members.signature)};
    return manifest;
}

}  // namespace foyer

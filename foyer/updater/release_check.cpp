#include "foyer/updater/release_check.h"

#include "foyer/updater/bundle_type.h"
#include "foyer/updater/fetch.h"

namespace foyer {
namespace {

constexpr std::chrono::seconds MANIFEST_SILENCE_LIMIT{60};
constexpr std::size_t MANIFEST_SIZE_LIMIT = std::size_t{8} << 20;
constexpr int NO_CONTENT = 204;

std::string target_of(const ConfiguredUpdater& updater) { return updater.target.value_or(std::string{PLATFORM_NAME}); }

std::string encode_version_for_url(const SemanticVersion& version) { return percent_encode(version.text(), "+"); }

Result<Url> expand_endpoint_url(const Url& endpoint, const ConfiguredUpdater& updater) {
    const std::array<std::pair<std::string_view, std::string>, 4> placeholders{{
        {"current_version", encode_version_for_url(updater.current_version)},
        {"target", target_of(updater)},
        {"arch", std::string{updater.architecture}},
        {"bundle_type", std::string{read_bundle_type(bundle_type_marker()).value_or("unknown")}},
    }};
    // The URL parser has encoded the braces in the path, and left those in the query.
    auto text = endpoint.text();
    for (const auto& [name, value] : placeholders) text = replace_all(text, concat("%7B%7B", name, "%7D%7D"), value);
    for (const auto& [name, value] : placeholders) text = replace_all(text, concat("{{", name, "}}"), value);
    return Url::parse(text);
}

std::vector<std::string> platform_keys(const ConfiguredUpdater& updater) {
    const auto general = concat(target_of(updater), "-", updater.architecture);
    if (const auto installer = read_bundle_type(bundle_type_marker()))
        return {concat(general, "-", *installer), general};
    return {general};
}

Result<std::optional<AvailableUpdate>> build_update_record(const ConfiguredUpdater& updater,
                                                           const ReleaseManifest& release, Json raw_manifest) {
    const auto is_update = updater.version_rule ? updater.version_rule : release_is_newer;
    if (!is_update(updater.current_version, release)) return std::nullopt;

    const auto keys = platform_keys(updater);
    for (const auto& key : keys) {
        const auto* package = release.package_for(key);
        if (!package) continue;
        return AvailableUpdate{
            .version = release.version.text(),
            .current_version = updater.current_version.text(),
            .download_url = package->url,
            .signature = package->signature,
            .date = release.pub_date,
            .notes = release.notes,
            .raw_manifest = std::move(raw_manifest),
            .target = target_of(updater),
            .headers = updater.headers,
            .settings = updater.settings,
            .installation = updater.installation,
        };
    }
    return failure("None of the fallback platforms `[\"", join(keys, "\", \""),
                   "\"]` were found in the response `platforms` object");
}

}  // namespace

Result<std::optional<AvailableUpdate>> check_for_update(const ConfiguredUpdater& updater, Network& network) {
    using Kind = FetchError::Kind;
    Error latest_error{"Could not fetch a valid release JSON from the remote"};

    for (const auto& endpoint : updater.settings.endpoints) {
        const auto url = expand_endpoint_url(endpoint, updater);
        if (!url) return std::unexpected(url.error());

        const HttpRequest request{*url, updater.headers, updater.settings.dangerous_accept_invalid_certs,
                                  updater.settings.dangerous_accept_invalid_hostnames, MANIFEST_SILENCE_LIMIT};
        const auto response = fetch(network, request, "application/json", MANIFEST_SIZE_LIMIT);
        if (!response) {
            latest_error = response.error().describe();
            if (response.error().kind == Kind::Client || response.error().kind == Kind::Body) break;
            continue;
        }
        if (!response->succeeded()) continue;
        if (response->status == NO_CONTENT) return std::nullopt;

        auto raw_manifest = parse_json(response->body);
        if (!raw_manifest) return std::unexpected(FetchError{Kind::Body, *url}.describe());
        const auto release = read_release_manifest(*raw_manifest);
        if (release) return build_update_record(updater, *release, std::move(*raw_manifest));
        latest_error = release.error();
    }
    return std::unexpected(latest_error);
}

bool release_is_newer(const SemanticVersion& current, const ReleaseManifest& release) {
    return release.version > current;
}

bool versions_differ(const SemanticVersion& current, const ReleaseManifest& release) {
    return release.version != current;
}

}  // namespace foyer

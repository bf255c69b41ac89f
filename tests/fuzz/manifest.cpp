/*
 * Serves the input as the manifest at the updater's only endpoint and runs the update check
 * against it. When the check fails or offers nothing, there is nothing to verify. Otherwise the
 * offered version must parse, be newer than 1.0.1 and contain only characters from a small set.
 */
#include <algorithm>

#include "foyer/updater/release_check.h"
#include "tests/fuzz/fuzzer.h"
#include "tests/support/fake_platform.h"

using namespace foyer;

void fuzz(std::string_view input) {
    static test::FakePlatform host;
    const auto endpoint = Url::parse("https://host/latest.json").value();
    host.replies[endpoint.text()] = {200, std::string{input}};
    // The host outlives each run, so its request log would otherwise keep growing.
    host.http_requests.clear();

    UpdaterBuilder builder{{}, SemanticVersion::parse("1.0.1").value(), {}};
    builder.settings.endpoints = {endpoint};
    const auto update = check_for_update(build_updater(builder, host).value(), host);
    if (!update || !*update) return;

    const auto& text = (*update)->version;
    const auto version = SemanticVersion::parse(text);
    require(version && *version > builder.current_version, "only a newer version is offered");
    require(std::ranges::all_of(text, [](char c) { return is_letter_digit_or_hyphen(c) || c == '.' || c == '+'; }),
            "the version is fit for a file name");
}

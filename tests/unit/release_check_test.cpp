#include "foyer/updater/release_check.h"

#include "foyer/updater/bundle_type.h"
#include "tests/unit/program.h"

namespace kestrovin::test {
namespace {

using Row = std::array<std::string, 2>;

const std::string PACKAGE = R"("url":"https://host/package","signature":"s")";

std::string announcing(const std::string& version) { return concat(R"({"version":")", version, "\",", PACKAGE, "}"); }

struct ReleaseCheck : Test {
    Result<std::optional<AvailableUpdate>> check() {
        return check_for_update(build_updater(builder, fake).value(), fake);
    }

    /// One endpoint for each reply. Gives the update's version and address, "none", or the error.
    std::string outcome(const std::vector<FakeReply>& replies) {
        builder.settings.endpoints.clear();
        for (const auto& reply : replies) {
            const auto address = concat("https://host/", std::to_string(builder.settings.endpoints.size()));
            builder.settings.endpoints.push_back(url(address));
            fake.replies[address] = reply;
        }
        const auto update = check();
        if (!update) return update.error().text;
        return *update ? concat((*update)->version, " ", (*update)->download_url.path()) : "none";
    }

    FakePlatform fake;
    UpdaterBuilder builder{{}, SemanticVersion::parse("1.0.1").value(), {}};
};

TEST(UpdaterSettings, ReadsEachSwitchInBothSpellingsButNotInBothAtOnce) {
    using S = UpdaterSettings;
    for (const auto& [key, other, member] : std::initializer_list<std::tuple<std::string, std::string, bool S::*>>{
             {"dangerousInsecureTransportProtocol", "dangerous-insecure-transport-protocol",
              &S::dangerous_insecure_transport_protocol},
             {"dangerousAcceptInvalidCerts", "dangerous-accept-invalid-certs", &S::dangerous_accept_invalid_certs},
             {"dangerousAcceptInvalidHostnames", "dangerous-accept-invalid-hostnames",
              &S::dangerous_accept_invalid_hostnames},
             {"allowDowngrades", "allow-downgrades", &S::allow_downgrades},
             {"requireSignedVersion", "require-signed-version", &S::require_signed_version},
         }) {
        EXPECT_FALSE(read_updater_settings({{"pubkey", ""}, {"unknown", 1}}).value().*member);
        EXPECT_TRUE(read_updater_settings({{"pubkey", ""}, {key, true}}).value().*member);
        EXPECT_TRUE(read_updater_settings({{"pubkey", ""}, {other, true}}).value().*member);
        EXPECT_EQ(error_of(read_updater_settings({{"pubkey", ""}, {key, true}, {other, true}})),
                  "duplicate field `" + key + "`");
    }
}

TEST(UpdaterSettings, RefusesWhatDoesNotFit) {
    for (const auto& [members, error] : std::initializer_list<Row>{
             {R"("endpoints":["http://host"])",
              "The configured updater endpoint must use a secure protocol like `https`."},
             {R"("endpoints":["http://host"],"dangerousInsecureTransportProtocol":true)", ""},
             {R"("endpoints":["host"])", "relative URL without a base: host"},
             {R"("allowDowngrades":"yes")", "invalid type: string, expected a boolean"},
             {R"("windows":{"installerArgs":"/X"})", "invalid type: string, expected an array"},
             {R"("windows":{"installMode":"Quiet"})",
              R"(unknown install mode "Quiet", expected `basicUi`, `quiet` or `passive`)"},
         }) {
        EXPECT_EQ(error_of(read_updater_settings(Json::parse(R"({"pubkey":"",)" + members + "}"))), error);
    }
}

TEST(PackagingMarker, NamesTheInstaller) {
    EXPECT_EQ(bundle_type_marker(), "FOYER-PACKAGING-MARKER::NSS");
    EXPECT_EQ(read_bundle_type("FOYER-PACKAGING-MARKER::APP"), "appimage");
    for (const auto* marker :
         {"FOYER-PACKAGING-MARKER::PAC", "FOYER-PACKAGING-MARKER::NSSX", "OTHER-PACKAGING-MARKER::NSS", ""}) {
        EXPECT_FALSE(read_bundle_type(marker)) << marker;
    }
}

TEST_F(ReleaseCheck, NeedsAnEndpointAndAFolder) {
    EXPECT_EQ(error_of(build_updater(builder, fake)), "Updater does not have any endpoints set.");
    builder.settings.endpoints = {url(ENDPOINT)};
    fake.executable = "/";
    EXPECT_EQ(error_of(build_updater(builder, fake)), "Failed to determine updater package extract path.");
}

TEST_F(ReleaseCheck, SendsTheExpandedAddressWithItsHeadersAndLimits) {
    builder.current_version = SemanticVersion::parse("1.0.1+abc").value();
    builder.settings.endpoints = {
        url("https://host/{{target}}/{{arch}}/{{bundle_type}}?v={{current_version}}&t={{target}}")};
    builder.settings.dangerous_accept_invalid_hostnames = true;
    EXPECT_FALSE(check());
    builder.headers = {{"accept", "text/plain"}};
    EXPECT_FALSE(check());

    const auto address = url("https://host/windows/x86_64/nsis?v=1.0.1%2Babc&t=windows");
    const auto agent = Pair("User-Agent", "foyer-updater/1.0.0");
    EXPECT_THAT(
        fake.http_requests,
        ElementsAre(FieldsAre(address, ElementsAre(Pair("Accept", "application/json"), agent), false, true, 60s),
                    FieldsAre(address, ElementsAre(Pair("accept", "text/plain"), agent), false, true, 60s)));
}

TEST_F(ReleaseCheck, OffersOnlyNewerVersions) {
    for (const auto& [announced, offered] : std::initializer_list<Row>{{"1.0.0", "none"},
                                                                       {"1.0.1", "none"},
                                                                       {"1.0.1-rc.1", "none"},
                                                                       {"1.0.1+7", "1.0.1+7 /package"},
                                                                       {"vv1.2.0", "1.2.0 /package"}}) {
        EXPECT_EQ(outcome({{200, announcing(announced)}}), offered);
    }
}

TEST_F(ReleaseCheck, ReadsEveryFormOfManifest) {
    const auto with_platforms = [](const std::string& entries) {
        return R"({"version":"2.0.0","platforms":{)" + entries + "}}";
    };
    const std::string general = R"("windows-x86_64":["https://host/general","s"])";
    for (
        const auto& [manifest, expected] : std::initializer_list<Row>{
            {with_platforms(general), "2.0.0 /general"},
            {with_platforms(general + R"(,"windows-x86_64-nsis":{"other":1,)" + PACKAGE + "}"), "2.0.0 /package"},
            {R"({"name":"2.0.0","notes":null,"platforms":null,"other":[],)" + PACKAGE + "}", "2.0.0 /package"},
            {R"(["2.0.0","notes","2025-01-31T09:30:00Z",null,"https://host/package","s"])", "2.0.0 /package"},
            {R"({"version":"1.0.1","platforms":{}})", "none"},
            {R"({"version":"2.0.0","platforms":{},)" + PACKAGE + "}",
             R"(None of the fallback platforms `["windows-x86_64-nsis", "windows-x86_64"]` were found in the response `platforms` object)"},
            {"{" + PACKAGE + "}", "missing field `version`"},
            {R"({"name":"2.0.0","version":"2.0.0"})", "duplicate field `version`"},
            {announcing("v"), "empty text where a semantic version is expected"},
            {R"({"version":null})", "invalid type: null, expected a string"},
            {R"({"version":"2.0.0","pub_date":"today"})", "invalid value for `pub_date`: not an RFC 3339 date-time"},
            {R"({"version":"2.0.0","platforms":null})", "the `url` field was not set on the updater response"},
            {R"({"version":"2.0.0","url":"https://host"})",
             "the `signature` field was not set on the updater response"},
            {R"({"version":"2.0.0","platforms":{},"url":"nowhere"})", "relative URL without a base: nowhere"},
            {with_platforms(R"("any":{"signature":"s"})"), "missing field `url`"},
            {with_platforms(R"("any":{"url":"https://host"})"), "missing field `signature`"},
            {R"(["2.0.0"])", "invalid type: array, expected an object or an array of 6 values"},
        }) {
        EXPECT_EQ(outcome({{200, manifest}}), expected) << manifest;
    }
}

TEST_F(ReleaseCheck, GoesOnToTheNextEndpointOnlyAfterSomeFailures) {
    const FakeReply good{200, announcing("2.0.0")};
    const FakeReply down{.failure = HttpFailure::NoResponse};
    const FakeReply huge{200, announcing("3.0.0") + std::string(8 << 20, ' ')};
    for (const auto& [replies, expected] : std::initializer_list<std::pair<std::vector<FakeReply>, std::string>>{
             {{down, {404}, {200, "{}"}, {.failure = HttpFailure::Silence}, huge, good, down}, "2.0.0 /package"},
             {{down, {204}, good}, "none"},
             {{{404}, {500}}, "Could not fetch a valid release JSON from the remote"},
             {{{200, "{}"}, {404}}, "missing field `version`"},
             {{{200, "{}"}, down}, "error sending request for url (https://host/1)"},
             {{{200, "<html>"}, good}, "error decoding response body"},
             {{{200, std::string(100000, '[') + std::string(100000, ']')}, good}, "error decoding response body"},
             {{{200, good.body, {}, HttpFailure::BrokenBody}, good}, "error decoding response body"},
             {{{.failure = HttpFailure::NoClient}, good}, "builder error"},
         }) {
        EXPECT_EQ(outcome(replies), expected);
    }
}

TEST_F(ReleaseCheck, FollowsTenRedirectsAndOnlyToTheWeb) {
    fake.replies["http://other/a/b"] = {307, "", "c?d"};
    fake.replies["http://other/a/c?d"] = {308, "", "?e"};
    fake.replies["http://other/a/c?e"] = {303, "", "//host/hop0"};
    for (int hop = 0; hop < 10; ++hop)
        fake.replies["http://host/hop" + std::to_string(hop)] = {302, "", "/hop" + std::to_string(hop + 1)};
    fake.replies["http://host/hop10"] = {200, announcing("2.0.0")};

    EXPECT_EQ(outcome({{301, "", "http://host/hop1"}}), "2.0.0 /package");
    EXPECT_EQ(outcome({{301, "", "http://other/a/b"}}), "error following redirect for url (http://host/hop7)");
    EXPECT_EQ(outcome({{301, "", "file:///etc/passwd"}}), "error following redirect for url (https://host/0)");
}

}  // namespace
}  // namespace kestrovin::test

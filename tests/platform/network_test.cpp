/*
 * Runs the native network code against the peer servers, whose addresses come from PEER_
 * environment variables. The tests cover plain connections, the exact request sent, how answers
 * and failures are reported, certificate checks and the proxy variables. Most go through the get
 * helper, which collects the failure, head and body in one outcome.
 */
#include "tests/platform/native.h"

namespace foyer::test {
namespace {

TEST(Network, ConnectsOnlyToAPortThatAccepts) {
    const auto connect_to = [](const std::string& name) {
        return native.network.connect_with_timeout({Ipv4Address{127, 0, 0, 1}, peer(name).port_or_default().value()},
                                                   2500ms);
    };
    EXPECT_TRUE(connect_to("PLAIN"));
    const auto refused = connect_to("REFUSING");
    const auto timed_out = connect_to("SILENT");
    // Both must have failed before error() may be read from them below.
    ASSERT_FALSE(refused || timed_out);
    EXPECT_NE(refused.error().text, timed_out.error().text);
    EXPECT_THAT(native.network.resolve("localhost", 81), Contains(SocketAddress{Ipv4Address{127, 0, 0, 1}, 81}));
}

TEST(Http, SendsExactlyWhatItIsGiven) {
    const auto echo =
        get({peer("PLAIN", "/echo?a=%2B{b}#fragment"), {{"Accept", "a/b"}, {"User-Agent", "agent/1"}}}).body;
    // The fragment stays off the request line, the escapes and braces go out unchanged, and no
    // encoding header is added.
    EXPECT_THAT(echo, AllOf(StartsWith("GET /echo?a=%2B{b} HTTP/1.1\n"), HasSubstr("Accept: a/b\n"),
                            HasSubstr("User-Agent: agent/1\n"), Not(HasSubstr("Encoding"))));
}

TEST(Http, HandsOverTheAnswerAsItCame) {
    // The redirect is handed back and not followed.
    EXPECT_THAT(get({peer("PLAIN", "/moved")}).head, FieldsAre(302, "/echo"));
    // These are the first two bytes of gzip data, so the body has not been decompressed.
    EXPECT_THAT(get({peer("PLAIN", "/compressed")}).body, StartsWith("\x1F\x8B"));
    EXPECT_EQ(get({peer("PLAIN", "/large")}).body.size(), 1'000'000U);
    // With enough set to 1, the first chunk makes the callback return false. Stopping that way is
    // no failure, and the body holds what had arrived, well short of the full million bytes.
    EXPECT_THAT(get({peer("PLAIN", "/large")}, 1), FieldsAre(std::nullopt, _, SizeIs(Lt(500'000))));
    EXPECT_THAT(get({peer("PLAIN", "/chunked-with-length")}), FieldsAre(std::nullopt, _, "text"));
    EXPECT_THAT(get({peer("PLAIN", "/no-content")}), FieldsAre(std::nullopt, FieldsAre(204, _), ""));
}

TEST(Http, TellsItsFailuresApart) {
    EXPECT_EQ(get({peer("PLAIN", "/cut")}).failure, HttpFailure::BrokenBody);
    EXPECT_EQ(get({peer("REFUSING")}).failure, HttpFailure::NoResponse);
    EXPECT_EQ(get({.url = peer("PLAIN", "/silent"), .silence_limit = 1s}).failure, HttpFailure::Silence);
}

TEST(Http, ChecksCertificatesAndNamesUnlessToldNotTo) {
    // The columns are the server, whether any certificate is accepted, whether any name is
    // accepted, and whether an answer is expected. Accepting any name does not excuse an untrusted
    // certificate, but accepting any certificate also excuses a wrong name.
    for (const auto& [name, any_certificate, any_name, answered] : {std::tuple{"TRUSTED", false, false, true},
                                                                    {"UNTRUSTED", false, false, false},
                                                                    {"UNTRUSTED", false, true, false},
                                                                    {"UNTRUSTED", true, false, true},
                                                                    {"MISNAMED", false, false, false},
                                                                    {"MISNAMED", false, true, true},
                                                                    {"MISNAMED", true, false, true}}) {
        EXPECT_EQ(get({peer(name), {}, any_certificate, any_name}).head.status == 200, answered)
            << name << " " << any_certificate << " " << any_name;
    }
}

TEST(Http, TakesItsProxyFromTheEnvironment) {
    // Nothing is expected to listen here, so an answer can only come through the proxy, which is
    // sent the full address in the request line.
    const auto closed = Url::parse("http://127.0.0.2:1/echo").value();
    set_environment_variable("http_proxy", peer("PLAIN").origin());
    EXPECT_THAT(get({closed}).body, StartsWith("GET http://127.0.0.2:1/echo "));
    // The second entry matches despite the space after the comma, so the request goes direct and
    // fails.
    set_environment_variable("no_proxy", "other.example, 127.0.0.2");
    EXPECT_EQ(get({closed}).failure, HttpFailure::NoResponse);
    // Empty values remove both variables, which later tests in this process would otherwise
    // inherit.
    set_environment_variable("no_proxy", "");
    set_environment_variable("http_proxy", "");
}

}  // namespace
}  // namespace foyer::test

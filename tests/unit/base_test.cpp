#include "foyer/base/base64.h"
#include "foyer/base/date_time.h"
#include "foyer/base/siphash.h"
#include "tests/unit/program.h"

namespace kestrovin::test {
namespace {

using Row = std::array<std::string_view, 2>;

TEST(Url, NormalisesAndKnowsItsOrigin) {
    for (const auto& [input, text, origin] : std::initializer_list<std::array<std::string_view, 3>>{
             {" HTTPS://App.Example:443\t/a/./b/../%2E%2e/c d?q='#f g ", "https://app.example/c%20d?q=%27#f%20g",
              "https://app.example"},
             {"http:\\\\host:8080\\a", "http://host:8080/a", "http://host:8080"},
             {"https://app.example@evil.example", "https://app.example@evil.example/", "https://evil.example"},
             {"https://evil.example\\@app.example", "https://evil.example/@app.example", "https://evil.example"},
             {"http://a:b@c@%68ost", "http://a:b%40c@host/", "http://host"},
             {"http://0x7F.1.", "http://127.0.0.1/", "http://127.0.0.1"},
             {"ws://[1:0:0:2:0:0:0:A]:80", "ws://[1:0:0:2::a]/", "ws://[1:0:0:2::a]"},
             {"http://[::1.2.3.4]:81", "http://[::102:304]:81/", "http://[::102:304]:81"},
             {"https://Bücher.example/é{}", "https://xn--bcher-kva.example/%C3%A9%7B%7D",
              "https://xn--bcher-kva.example"},
             {"blob:https://host:443/id", "blob:https://host:443/id", "https://host"},
             {"blob:ftp://host/id", "blob:ftp://host/id", "null"},
             {"tel:1\" x ?y", "tel:1\" x%20?y", "null"},
             {"file://localhost/C|/../x", "file:///C:/x", "null"},
             {"custom://Host", "custom://Host", "null"},
             {"custom:/a/..//b", "custom:/.//b", "null"},
         }) {
        EXPECT_EQ(url(input).text(), text);
        EXPECT_EQ(url(input).origin(), origin);
    }
}

TEST(Url, NamesWhatIsWrong) {
    for (const auto& [input, error] : std::initializer_list<Row>{
             {"app.example/x", "relative URL without a base"},
             {"https://", "empty host"},
             {"custom://user@", "empty host"},
             {"https://host:65536", "invalid port number"},
             {"https://a%2Fb", "invalid domain character"},
             {"https://a%FFb", "invalid international domain name"},
             {"https://1.2.3.256", "invalid IPv4 address"},
             {"https://host.0x10000000000000000", "invalid IPv4 address"},
             {"https://[1::2::3]", "invalid IPv6 address"},
             {"https://[1.2.3.4::]", "invalid IPv6 address"},
         }) {
        EXPECT_EQ(error_of(Url::parse(input)), error) << input;
    }
}

TEST(SemanticVersion, OrdersByNumbersThenPreReleaseThenBuild) {
    const std::array ascending{"0.9.9",       "1.0.0-2",
                               "1.0.0-10",    "1.0.0-Z",
                               "1.0.0-a",     "1.0.0-a.1",
                               "1.0.0-a.1+5", "1.0.0-a.b",
                               "1.0.0",       "1.0.0+2",
                               "1.0.0+02",    "1.0.0+10",
                               "1.0.0+10.0",  "1.0.0+99999999999999999999999",
                               "1.0.0+a",     "1.0.0+a-b",
                               "1.0.1",       "1.9.0",
                               "1.10.0",      "18446744073709551615.0.0"};
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        const auto version = SemanticVersion::parse(ascending[i]).value();
        EXPECT_EQ(version.text(), ascending[i]);
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            EXPECT_EQ(version <=> SemanticVersion::parse(ascending[j]).value(), i <=> j) << i << " " << j;
        }
    }
}

TEST(SemanticVersion, RefusesAnythingElse) {
    for (const auto* text : {"", "1.0", "1.0.0.0", "01.0.0", "1.0.0-", "1.0.0-01", "1.0.0+", "1.0.0+a..b", " 1.0.0",
                             "v1.0.0", "1.0.0-../x", "18446744073709551616.0.0"}) {
        EXPECT_FALSE(SemanticVersion::parse(text)) << text;
    }
}

TEST(Base64, AcceptsOnlyTheCanonicalForm) {
    for (const auto& [text, outcome] : std::initializer_list<Row>{
             {"", ""},
             {"QUJD+/8=", "ABC\xFB\xFF"},
             {"QQ==", "A"},
             {"QU\nJD", "Invalid symbol 10, offset 2."},
             {"QQ==QQ==", "Invalid symbol 61, offset 2."},
             {"QU\xC3\xA9", "Invalid symbol 195, offset 2."},
             {"QUJDR", "Invalid input length: 5"},
             {"QUJDR===", "Invalid symbol 61, offset 5."},
             {"QR==", "Invalid last symbol 0x52 ('R') at offset 1, decoded as 0b00010001."},
             {"QQ", "Invalid padding"},
             {"QQ=", "Invalid padding"},
             {"QUJD====", "Invalid padding"},
         }) {
        const auto decoded = decode_base64(text);
        EXPECT_EQ(decoded.value_or(error_of(decoded)), outcome) << text;
    }
}

TEST(DateTime, ReadsRfc3339) {
    for (const auto* text : {"2025-01-31T09:30:00Z", "2025-01-31t16:30:00.125+07:00", "2025-01-30 23:00:00-10:30"}) {
        EXPECT_EQ(parse_date_time(text).value().time_since_epoch().count(), 1738315800) << text;
    }
    for (const auto* text : {"", "2025-01-31", "2025-01-31T09:30:00", "2025-02-29T09:30:00Z", "2025-01-31T24:00:00Z",
                             "2025-01-31T09:30:00.Z", "2025-01-31T09:30:00+0700", "2025-01-31T09:30:00Z "}) {
        EXPECT_FALSE(parse_date_time(text)) << text;
    }
}

// The values are those of `openssl mac` with SIPHASH, one and three rounds, and a key of zeros.
TEST(SipHash, AgreesWithAnotherImplementation) {
    EXPECT_EQ(siphash_1_3("\xFF"), 0x30406ea523c53defU);
    EXPECT_EQ(siphash_1_3("12345678"), 0x3489982430560a87U);
    EXPECT_EQ(siphash_1_3("Kamar 12, Vila Melati"), 0xe92510c9da664990U);
}

TEST(Text, RepairsEachBrokenSequenceOnce) {
    for (const auto& [bytes, text] : std::initializer_list<Row>{
             {"é€😀", "é€😀"},
             {"a\xE2\x82z\xF0", "a\uFFFDz\uFFFD"},
             {"\xC0\xAF", "\uFFFD\uFFFD"},
             {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
             {"\xF4\x90", "\uFFFD\uFFFD"},
         }) {
        EXPECT_EQ(repair_utf8(bytes), text);
    }
}

TEST(Json, LimitsNestingButNotBracketsInText) {
    EXPECT_TRUE(parse_json(std::string(128, '[') + std::string(128, ']')));
    EXPECT_FALSE(parse_json(std::string(129, '[') + std::string(129, ']')));
    EXPECT_TRUE(parse_json(concat(R"(["\")", std::string(200, '['), R"("])")));
    EXPECT_FALSE(parse_json("{}\0junk"sv));
}

}  // namespace
}  // namespace kestrovin::test

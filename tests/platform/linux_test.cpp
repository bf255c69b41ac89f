/*
 * Covers behaviour of the Linux platform code: limits on odd HTTP answers and the splitting of a
 * parameter line. It also defines the environment helper that native.h declares for the other
 * tests.
 */
#include "foyer/platform/linux/linux_desktop.h"
#include "tests/platform/native.h"

namespace foyer::test {

void set_environment_variable(const std::string& name, const std::string& value) {
    value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
}

TEST(Http, ReadsPastALengthThatIsNoNumber) { EXPECT_EQ(get({peer("PLAIN", "/odd-length")}).body, "text"); }

TEST(Http, BoundsTheHeadAndTheTrailers) {
    EXPECT_EQ(get({peer("PLAIN", "/long-head")}).failure, HttpFailure::NoResponse);
    // The head has already arrived by then, so the failure counts against the body.
    EXPECT_EQ(get({peer("PLAIN", "/long-trailers")}).failure, HttpFailure::BrokenBody);
}

TEST(Parameters, AreSplitAsWindowsSplitsThem) {
    for (const auto& [line, arguments] : std::initializer_list<std::pair<std::string, std::vector<std::string>>>{
             {" /P \t/UPDATE ", {"/P", "/UPDATE"}},
             {R"(/i "C:\a b\c.msi" "" d"e f"g)", {"/i", R"(C:\a b\c.msi)", "", "de fg"}},
             {R"(a\\b c\"d "e\\" "f""g")", {R"(a\\b)", R"(c"d)", R"(e\)", R"(f"g)"}},
         }) {
        EXPECT_EQ(split_parameters(line), arguments);
    }
}

}  // namespace foyer::test

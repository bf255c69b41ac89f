/*
 * Tests the single-instance claim and the notification result on the real desktop. Rival claims
 * run on other threads while the test thread turns the event loop, so that the holder can hear the
 * message before the rival's result is collected.
 */
#include <future>

#include "tests/platform/native.h"

namespace foyer::test {
namespace {

/// Claims on a thread of its own, as another process would.
std::future<bool> is_first(const std::string& identifier, const std::string& message = "m") {
    return std::async(std::launch::async, [=] {
        // Any guard won here is a temporary, released as the statement ends, so a successful claim
        // does not block later ones.
        return native.desktop.claim_instance(identifier, message, [](const std::string&) {}).value() != nullptr;
    });
}

TEST(InstanceGuard, HasOneHolderWhoHearsFromTheOthers) {
    std::promise<std::string> heard;
    auto guard =
        native.desktop
            .claim_instance("example.one", "", [&](std::string message) { heard.set_value(std::move(message)); })
            .value();
    ASSERT_TRUE(guard);

    // The s suffix keeps the zero byte, which a plain C string would end at.
    auto second = is_first("example.one", "é\0arguments"s);
    auto message = heard.get_future();
    run_until([&] { return message.wait_for(0s) == std::future_status::ready; });
    EXPECT_EQ(message.get(), "é\0arguments"s);
    EXPECT_FALSE(second.get());
    EXPECT_TRUE(is_first("example.two").get());

    guard.reset();
    EXPECT_TRUE(is_first("example.one").get());
}

TEST(Desktop, ReportsThatNobodyShowsNotifications) {
    EXPECT_FALSE(native.desktop.show_notification({"example.one", "One", "title", "body"}));
}

}  // namespace
}  // namespace foyer::test

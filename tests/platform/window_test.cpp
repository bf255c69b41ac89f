/*
 * Runs the real window system through the shared `native` object, so the results depend on the
 * desktop it runs on: one screen of 1600 by 1000 at scale 1. Sizes are set as inner sizes and
 * followed through the outer ones. Changes that may arrive late are awaited with `run_until`
 * before anything is compared.
 */
#include "tests/platform/native.h"

namespace foyer::test {
namespace {

TEST(Window, StartsHiddenAndAlreadyKnowsItsFrame) {
    const auto window = new_window();
    EXPECT_FALSE(window->is_visible());
    EXPECT_EQ(window->inner_size(), (Size{500, 400}));
    const auto outer = window->outer_size();
    EXPECT_GT(outer.height, 410U);

    window->show();
    run_until([&] { return window->is_visible(); });
    EXPECT_EQ(window->outer_size(), outer);
    window->set_inner_size({600, 450});
    // The frame keeps its thickness, so growing the inside from 500 by 400 to 600 by 450 adds
    // exactly 100 and 50 outside.
    run_until([&] { return window->outer_size() == Size{outer.width + 100, outer.height + 50}; });
    window->hide();
    EXPECT_FALSE(window->is_visible());
}

TEST(Monitors, DescribeTheScreen) {
    const auto window = new_window();
    const auto screen = Optional(FieldsAre(Position{0, 0}, Size{1600, 1000}, 1.0));
    EXPECT_THAT(native.windows.primary_monitor(), screen);
    EXPECT_THAT(window->monitor(), screen);
    EXPECT_THAT(native.windows.monitor_at(native.windows.cursor_position().value()), screen);
    // Columns run from 0 to 1599, so 1600 is the first one off the screen.
    EXPECT_FALSE(native.windows.monitor_at({1600, 0}));
}

TEST(Icon, IsTheLogoInRedGreenBlueAlpha) {
    const auto icon = native.windows.load_default_window_icon().value();
    ASSERT_THAT(icon, FieldsAre(SizeIs(4096), 32, 32));
    const auto pixel = [&](int x, int y) {
        // Four bytes a pixel, row by row: pixel (3, 16) starts at 4 * (32 * 16 + 3) = 2060.
        return std::vector(&icon.rgba[4 * (32 * y + x)], &icon.rgba[4 * (32 * y + x + 1)]);
    };
    EXPECT_EQ(pixel(0, 0)[3], 0);
    EXPECT_THAT(pixel(3, 16), ElementsAre(0x12, 0x29, 0x4A, 0xFF));
    EXPECT_THAT(pixel(9, 16), Each(0xFF));
}

}  // namespace
}  // namespace foyer::test

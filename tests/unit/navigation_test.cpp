#include "panel/open_panel.h"
#include "panel/panel_state.h"
#include "tests/unit/program.h"

namespace kestrovin::test {
namespace {

/// Describes what a page's request brings about.
std::string effects_of(Program& program, const std::function<bool()>& request) {
    program.fake.opened.clear();
    program.main().address.clear();
    program.main().requests.clear();
    std::vector<std::string> effects;
    if (request()) effects.emplace_back("loads");
    program.fake.settle();
    if (!program.fake.opened.empty()) effects.emplace_back("system");
    if (!program.main().address.empty()) effects.emplace_back("main");
    if (!program.main().requests.empty()) effects.emplace_back("focus");
    return join(effects, " ");
}

std::string new_window_effects(Program& program, FakeWindow& from, const std::string& address) {
    return effects_of(program, [&] {
        from.events.on_new_window(address);
        return false;
    });
}

TEST(Navigation, DecidesByOriginAndScheme) {
    const std::initializer_list<std::array<std::string, 4>> table{
        // address, navigation, new window from the main window, new window from the panel
        {"HTTPS://APP.kestrovin.example:443/tasks?a#b", "loads", "main", "main focus"},
        {"blob:" + ORIGIN + "/id", "loads", "main", "main focus"},
        {ORIGIN + "/app/panel-front-office//?a#b", "loads", "", ""},
        {ORIGIN + "/app/panel-front-office/more", "loads", "main", "main focus"},
        {ORIGIN + "/app/Panel-front-office", "loads", "main", "main focus"},
        {ORIGIN + "/app/panel%2Dfront-office", "loads", "main", "main focus"},
        {ORIGIN + ":8443/app/panel-front-office", "system", "system", "system"},
        {"http://app.kestrovin.example/", "system", "system", "system"},
        {ORIGIN + ".evil.example/", "system", "system", "system"},
        {ORIGIN + "@evil.example/", "system", "system", "system"},
        {"mailto:a@b.example", "system", "system", "system"},
        {"tel:+62361", "system", "system", "system"},
        {"whatsapp://send?text=a", "system", "system", "system"},
        {"foyer://anything/", "loads", "", ""},
        {"https://foyer.localhost/", "loads", "system", "system"},
        {"ftp://foyer.localhost/", "loads", "", ""},
        {"about:blank", "loads", "", ""},
        {"data:text/html,x", "loads", "", ""},
        {"blob:https://other.example/id", "loads", "", ""},
        {"no address", "loads", "", ""},
        {"file:///C:/Windows/notepad.exe", "", "", ""},
        {"wss://app.kestrovin.example/", "", "", ""},
        {"telnet:host", "", "", ""},
    };
    Program program;
    program.add_more = [](Builder& builder) { builder.manage<PanelState>(false); };
    EXPECT_EQ(program.run([&](const AppHandle& app) {
        open_panel(app, std::nullopt);
        program.fake.settle();
        for (const auto& [address, navigation, from_main, from_panel] : table) {
            for (auto* window : {&program.main(), &program.panel()}) {
                EXPECT_EQ(effects_of(program, [&] { return window->events.on_navigation(address); }), navigation)
                    << address;
            }
            EXPECT_EQ(new_window_effects(program, program.main(), address), from_main) << address;
            EXPECT_EQ(new_window_effects(program, program.panel(), address), from_panel) << address;
        }
    }),
              Ending{0});
}

TEST(Navigation, LoadsThePanelPageInTheMainWindowWhileThePanelIsOff) {
    Program program;
    EXPECT_EQ(program.run([&](const AppHandle& app) {
        program.main().events.on_new_window(ORIGIN + "/app/panel-front-office");
        app.emit_menu_event({"panel-front-office"});
        program.fake.settle();
    }),
              Ending{0});
    EXPECT_EQ(program.main().address, ORIGIN + "/app/panel-front-office");
    EXPECT_THAT(program.fake.windows, SizeIs(1));
}

TEST(Navigation, HandsOverNothingThatCouldAddAnArgument) {
    Program program;
    program.run([&](const AppHandle&) { program.main().events.on_navigation(R"(tel:1" --flag "x%20y)"); });
    EXPECT_THAT(program.fake.opened, ElementsAre("tel:1%22%20--flag%20%22x%20y"));
}

}  // namespace
}  // namespace kestrovin::test

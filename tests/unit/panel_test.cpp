#include <cmath>

#include "panel/docking.h"
#include "panel/open_panel.h"
#include "panel/panel_state.h"
#include "tests/unit/program.h"

namespace kestrovin::test {
namespace {

std::string delivery_of(const std::string& literal) {
    return "window.__KV_PANEL_PENDING__={text:" + literal +
           ",at:Date.now()};window.dispatchEvent(new CustomEvent('kv-panel-lookup'));";
}

struct Panel : Test, Program {
    Panel() {
        add_more = [this](Builder& builder) { builder.manage<PanelState>(shortcut_enabled); };
        fake.primary = Monitor{{0, 0}, {1920, 1040}, 1};
    }

    /// Runs the program with the panel switched on.
    void with_panel(const std::function<void()>& script, const std::string& errors = "") {
        EXPECT_EQ(run([&](const AppHandle& handle) {
                      app = handle;
                      fake.settle();
                      script();
                  }),
                  (Ending{0, errors}));
    }

    /// Makes a request after a pause, and tells whether the panel is visible afterwards.
    bool request(std::optional<std::string> text = std::nullopt, std::chrono::nanoseconds pause = 1s) {
        wait(pause);
        open_panel(app.value(), std::move(text));
        fake.settle();
        return panel().visible;
    }

    void wait(std::chrono::nanoseconds pause) { fake.time = fake.now() + pause; }
    void load(PageLoad kind) { panel().events.on_page_load(kind); }
    PanelState& state() { return app.value().state<PanelState>(); }

    bool shortcut_enabled = false;
    std::optional<AppHandle> app;
};

TEST_F(Panel, IsBuiltHiddenThenDockedThenShown) {
    shortcut_enabled = true;
    with_panel([&] {
        for (const auto* other : {"Panel-front-office", "panel-front-office "}) app->emit_menu_event({other});
        fake.settle();
        EXPECT_THAT(fake.windows, SizeIs(1));
        app->emit_menu_event({"panel-front-office"});
        fake.settle();

        EXPECT_THAT(panel().requests, ElementsAre("size", "position", "show", "unminimise", "focus"));
        EXPECT_THAT(panel().settings, FieldsAre(_, LogicalSize{400, 800}, LogicalSize{340, 480}, true));
        EXPECT_EQ(panel().inner_size, (Size{384, 1001}));
        EXPECT_EQ(panel().view.start_address, ORIGIN + "/app/panel-front-office");
        EXPECT_EQ(panel().view.user_agent, main().view.user_agent);
        EXPECT_EQ(panel().view.profile_folder, main().view.profile_folder);
        EXPECT_THAT(
            panel().view.startup_script,
            HasSubstr(
                R"((function(){ if (location.origin !== "https://app.kestrovin.example") return; window.__KV_PANEL__ = )"
                R"({"platform":"windows","shell":"foyer","shortcut":"Ctrl+Shift+K"}; })();)"));
    });
}

TEST_F(Panel, DropsRequestsWithin300MsOfTheLastAcceptedOne) {
    with_panel([&] {
        EXPECT_TRUE(request());
        EXPECT_TRUE(request(std::nullopt, 300ms - 1ns));
        EXPECT_FALSE(request(std::nullopt, 1ns));
        EXPECT_FALSE(request(std::nullopt, -1h));
    });
}

TEST_F(Panel, TogglesUnlessTheTextIsNew) {
    with_panel([&] {
        int step = 0;
        for (const auto& [text, visible] :
             std::initializer_list<std::pair<std::optional<std::string>, bool>>{{"A", true},
                                                                                {"A", false},
                                                                                {"A", true},
                                                                                {"B", true},
                                                                                {"", true},
                                                                                {{}, false},
                                                                                {{}, true},
                                                                                {"", true},
                                                                                {"", false}}) {
            EXPECT_EQ(request(text), visible) << "step " << step;
            ++step;
        }
        EXPECT_TRUE(request("A"));
        panel().request_close();
        fake.settle();
        EXPECT_FALSE(panel().visible);
        EXPECT_TRUE(request("A"));
        EXPECT_THAT(fake.windows, SizeIs(2));
    });
}

TEST_F(Panel, DeliversTextOnceAndOnlyToTheLoadedPanelPage) {
    with_panel([&] {
        request("replaced");
        request("\"\\\n\x1F\x7F/é\u2028");
        panel().address = ORIGIN + "/login";
        load(PageLoad::Finished);
        panel().address = ORIGIN + "/app/panel-front-office/?a";
        load(PageLoad::Started);
        EXPECT_THAT(panel().evaluated, IsEmpty());

        load(PageLoad::Finished);
        load(PageLoad::Finished);
        request("");
        load(PageLoad::Started);
        request("while loading");
        EXPECT_THAT(panel().evaluated,
                    ElementsAre(delivery_of("\"\\\"\\\\\\n\\u001f\x7F/é\u2028\""), delivery_of("\"\"")));
    });
}

TEST_F(Panel, DiscardsTextOlderThanAMinute) {
    with_panel([&] {
        for (const auto& [text, age] : {std::pair{"fresh", 60s + 0ns}, {"stale", 60s + 1ns}}) {
            request(text);
            wait(age);
            load(PageLoad::Finished);
            load(PageLoad::Started);
        }
        EXPECT_THAT(panel().evaluated, ElementsAre(delivery_of("\"fresh\"")));
        EXPECT_FALSE(*state().pending_lookup.lock());
    });
}

TEST_F(Panel, SkipsTheStepOfAPoisonedLock) {
    with_panel([&] {
        request("A");
        poison(state().last_request);
        poison(state().last_lookup_hash);
        poison(state().pending_lookup);
        load(PageLoad::Finished);
        EXPECT_TRUE(request("A", 0s));
        EXPECT_FALSE(request(std::nullopt, 0s));
        EXPECT_THAT(panel().evaluated, IsEmpty());
    });
}

TEST_F(Panel, ReportsAFailedBuildAndKeepsNoText) {
    with_panel(
        [&] {
            fake.has_web_views = false;
            EXPECT_FALSE(request("A"));
            EXPECT_FALSE(*state().pending_lookup.lock());
        },
        "[panel] could not open: no web view\n");
}

TEST_F(Panel, DocksOnTheFirstMonitorThatIsKnown) {
    const auto monitor_at = [](int top) { return Monitor{{0, top}, {1920, 1040}, 1}; };
    const auto docked_top = [&] {
        panel().position.y = -1;
        dock_panel(*app, app->window("panel").value());
        return panel().position.y;
    };
    with_panel([&] {
        request();
        fake.primary.reset();
        EXPECT_EQ(docked_top(), -1);
        fake.primary = monitor_at(1);
        EXPECT_EQ(docked_top(), 1);
        fake.monitor_of_windows = monitor_at(2);
        fake.cursor = Position{5, 5};
        EXPECT_EQ(docked_top(), 2);
        fake.monitor_at_cursor = monitor_at(3);
        EXPECT_EQ(docked_top(), 3);
    });
}

TEST(Docking, FillsTheRightEdgeOfTheWorkArea) {
    const Size area{1920, 1040};
    for (const auto& [monitor, placement] : std::initializer_list<std::pair<Monitor, Placement>>{
             {{{0, 0}, area, 1}, {{384, 1001}, {1520, 0}}},
             {{{-1920, 40}, area, 1.5}, {{584, 1001}, {-600, 40}}},
             {{{0, 0}, area, 1.03125}, {{397, 1001}, {1507, 0}}},
             {{{0, 0}, area, 1e300}, {{1904, 1001}, {0, 0}}},
             {{{0, 0}, area, 0}, {{384, 1001}, {1520, 0}}},
             {{{0, 0}, area, NAN}, {{384, 1001}, {1520, 0}}},
             {{{0, 0}, area, INFINITY}, {{384, 1001}, {1520, 0}}},
             {{{0, 0}, {350, 30}, 1}, {{334, 1}, {0, 0}}},
             {{{0, 0}, {0, 0}, 1}, {{1, 1}, {-1, 0}}},
         }) {
        EXPECT_EQ(docked_placement(monitor, FakePlatform::FRAME), placement) << monitor.scale_factor;
    }
}

TEST_F(Panel, IsNotBuiltByATaskThatOutlastsTheMainWindow) {
    with_panel(
        [&] {
            main().request_close();
            open_panel(*app, std::nullopt);
            fake.settle();
            EXPECT_TRUE(fake.has_quit);
            EXPECT_THAT(fake.windows, SizeIs(1));
        },
        "[panel] could not open: the event loop has ended\n");
}

TEST_F(Panel, GoesWithTheMainWindowWhateverTasksAreUnderWay) {
    for (int race = 0; race < 50; ++race) {
        fake.has_quit = false;
        EXPECT_EQ(run([&](const AppHandle& handle) {
                      fake.settle();
                      for (int task = 0; task < 4; ++task) {
                          wait(1s);
                          open_panel(handle, std::to_string(task));
                          if (task < race % 4) fake.pump();
                      }
                      if (race % 2 == 0) fake.settle();
                      main().request_close();
                      fake.settle();
                      EXPECT_TRUE(fake.has_quit);
                      EXPECT_THAT(fake.windows, Each(Pointee(Field(&FakeWindow::alive, false))));
                  }).code,
                  0);
    }
}

}  // namespace
}  // namespace kestrovin::test

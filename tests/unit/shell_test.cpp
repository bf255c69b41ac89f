/*
 * Exercises windows, tasks and built-in pages against a fake platform instead of a real desktop.
 * Most tests pass a callback to Program::run, act on the app there, and turn the fake event loop
 * by hand with await_wake, pump or settle. That makes the moment at which queued work takes effect
 * part of each test, so moving one of these calls changes what is tested. The Ending that run
 * returns carries the exit code and any error report. The asset tests need no loop and read the
 * embedded table directly.
 */
#include "foyer/extensions/single_instance.h"
#include "tests/unit/program.h"

namespace kestrovin::test {
namespace {

WebViewWindowSettings window_labelled(const std::string& label) {
    return {label, BuiltinPath{"index.html"}, {label, {}, {}}};
}

TEST(Threads, RequestsRunInlineOnTheMainThreadAndInOrderFromAnother) {
    Program program;
    EXPECT_EQ(program.run([&](const AppHandle& app) {
        const auto main = app.window("main").value();
        // No turn of the loop lies between this call and the check, so the request must have run
        // inline.
        main.hide();
        EXPECT_FALSE(program.main().visible);

        // Off the main thread the requests queue up. The size query needs an answer, so the task
        // waits there until the loop turns, and the answer must already reflect the set_size
        // queued before it.
        app.spawn([main] {
            main.show();
            main.set_size({7, 8});
            EXPECT_EQ(main.inner_size().value(), (Size{7, 8}));
        });
        // Waiting for the wake proves that the task has queued something, while the window stays
        // hidden because nothing has been processed yet. Calling settle here would lose that
        // distinction.
        program.fake.await_wake();
        EXPECT_FALSE(program.main().visible);
        program.fake.settle();
        EXPECT_TRUE(program.main().visible);
    }),
              Ending{0});
}

TEST(Threads, AWaitingQueryFailsWhenItsWindowOrTheLoopGoes) {
    Program program;
    EXPECT_EQ(program.run([&](const AppHandle& app) {
        const auto other = app.build_window(window_labelled("other")).value();
        other.destroy();
        // Destruction is deferred even from the main thread: the fake window lives until the loop
        // turns. The task's query is therefore overtaken by the window's end and has to fail
        // instead of waiting forever.
        EXPECT_TRUE(program.fake.window("other").alive);
        app.spawn([other] { EXPECT_EQ(error_of(other.current_url()), "the window is gone"); });
        program.fake.settle();
        EXPECT_FALSE(other.show());

        app.spawn([app] {
            EXPECT_EQ(error_of(app.primary_monitor()), "the event loop has ended");
            EXPECT_FALSE(app.window("main")->show());
        });
        // Returns with the task's query queued but unanswered. The callback then ends, and with it
        // the loop, so the query must be released with an error. The request after it fails too,
        // although the label "main" can still be looked up.
        program.fake.await_wake();
    }),
              Ending{0});
}

TEST(Threads, AFatalErrorEndsOnlyItsTaskButFromTheMainThreadTheProcess) {
    Program program;
    EXPECT_EQ(program.run([&](const AppHandle& app) {
        app.spawn([] { fatal("in a task"); });
        // Settling between the two errors fixes the order of the reports. It also shows that the
        // loop survives the first one, since the second can still be posted.
        program.fake.settle();
        app.post_to_main_thread([] { fatal("on the main thread"); });
        program.fake.settle();
    }),
              (Ending{101, "in a task\non the main thread\n"}));
}

TEST(Threads, AJobThatTurnsTheLoopIsNotOvertaken) {
    Program program;
    std::string order;
    program.run([&](const AppHandle& app) {
        app.post_to_main_thread([&] {
            app.post_to_main_thread([&] { order += "second"; });
            // Turns the loop from inside a running job while another job is queued. If the nested
            // turn ran that job, the result would be "secondfirst ".
            program.fake.pump();
            order += "first ";
        });
        program.fake.settle();
    });
    EXPECT_EQ(order, "first second");
}

TEST(Threads, AWindowOutlastsItsEventEvenIfThatTurnsTheLoop) {
    Program program;
    program.run([&](const AppHandle& app) {
        auto settings = window_labelled("other");
        settings.on_page_load = [&](const WebViewWindow& window, PageLoad) {
            // The window is destroyed and the loop turned while its own handler is still running,
            // so removal has to wait until the handler returns. The pump after the event then
            // completes it.
            window.destroy();
            program.fake.pump();
            EXPECT_TRUE(program.fake.window("other").alive);
        };
        app.build_window(std::move(settings));
        program.fake.settle();
        program.fake.window("other").events.on_page_load(PageLoad::Finished);
        program.fake.pump();
        EXPECT_FALSE(program.fake.window("other").alive);
    });
}

TEST(Threads, OneLabelNamesOneWindowAndAnOldHandleNeverReachesTheNew) {
    Program program;
    EXPECT_EQ(program.run([&](const AppHandle& app) {
        std::atomic<int> built = 0;
        // Eight tasks compete for one label. The winner adds 1 and the other seven add 0, and
        // settle must come before the check so that all have finished.
        for (int i = 0; i < 8; ++i) app.spawn([&] { built += app.build_window(window_labelled("other")).has_value(); });
        program.fake.settle();
        EXPECT_EQ(built, 1);

        const auto old = app.window("other").value();
        old.destroy();
        app.post_to_main_thread([&] { app.build_window(window_labelled("other")); });
        // This second destroy is issued while the replacement with the same label is still queued.
        // It must not hit the new window, which is why the old handle fails below while the label
        // finds a visible window.
        old.destroy();
        program.fake.settle();
        EXPECT_FALSE(old.hide());
        EXPECT_TRUE(app.window("other")->is_visible().value());
    }),
              Ending{0});
}

TEST(SingleInstance, HandsOverArgumentsAndWorkingDirectory) {
    Program program;
    MockFunction<void(const AppHandle&, const std::vector<std::string>&, const std::string&)> callback;
    // An expected call without a count means exactly one, so the malformed message sent first must
    // not reach the callback. The empty argument and the one with a space must arrive as separate
    // elements.
    EXPECT_CALL(callback, Call(_, ElementsAre("program.exe", "", "two words"), to_utf8(fs::current_path())));
    program.add_more = [&](Builder& builder) {
        builder.add_extension(std::make_unique<SingleInstanceExtension>(callback.AsStdFunction()));
    };
    program.run([&](const AppHandle&) {
        program.fake.send_instance_message("no fields");
        program.fake.send_instance_message(program.fake.own_instance_message);
        program.fake.settle();
    });
}

TEST(Assets, HoldTheStaticFilesCompressed) {
    EXPECT_THAT(embedded_assets.list_assets(),
                ElementsAre(Field(&EmbeddedAsset::key, "/index.html"), Field(&EmbeddedAsset::key, "/mark-white.svg")));
    const fs::path folder = STATIC_FOLDER;
    EXPECT_EQ(embedded_assets.lookup_asset("/mark-white.svg"), read_file(folder / "mark-white.svg").value());
    EXPECT_EQ(embedded_assets.lookup_asset("/index.html"),
              replace_all(read_file(folder / "index.html").value(), "@KV_ORIGIN@", ORIGIN));
    // Keys need their leading slash and are matched by case.
    EXPECT_FALSE(embedded_assets.lookup_asset("index.html"));
    EXPECT_FALSE(embedded_assets.lookup_asset("/INDEX.HTML"));
    EXPECT_THAT(embedded_assets.page_script_hashes("/index.html"), IsEmpty());

    const auto stream = embedded_assets.list_assets().front().compressed;
    // Dropping the last compressed byte must make the lookup fail instead of returning a partial
    // page.
    const std::array cut{EmbeddedAsset{"/cut", stream.first(stream.size() - 1)}};
    EXPECT_FALSE(EmbeddedAssetTable{cut}.lookup_asset("/cut"));
}

TEST(Assets, AreServedWithTheTypeOfWhatIsServed) {
    const auto page = embedded_assets.list_assets()[0].compressed;
    const auto mark = embedded_assets.list_assets()[1].compressed;
    // Two .html keys hold the SVG on purpose, so a wrong choice between key and content shows up:
    // the type follows the key of the asset that was found.
    const std::array<EmbeddedAsset, 4> assets{
        {{"/index.html", page}, {"/a b.SVG", mark}, {"/help.html", mark}, {"/more/index.html", mark}}};
    // An empty or unknown path falls back to the index page and takes its type, even if the
    // request ended in .svg. Escapes are decoded, while a trailing slash, query and fragment are
    // ignored. "/help" finds "/help.html", and "/more/" finds "/more/index.html".
    for (const auto& [path, type, start] : std::initializer_list<std::array<std::string, 3>>{
             {"", "text/html", "<!DOCTYPE"},
             {"/missing.svg", "text/html", "<!DOCTYPE"},
             {"/a%20b.SVG/?x#y", "image/svg+xml", "<svg"},
             {"/help", "text/html", "<svg"},
             {"/more/", "text/html", "<svg"},
         }) {
        const auto served = serve_builtin_page({assets}, "foyer://foyer.localhost" + path).value();
        EXPECT_EQ(served.content_type, type) << path;
        EXPECT_THAT(served.bytes, StartsWith(start)) << path;
    }
}

}  // namespace
}  // namespace kestrovin::test

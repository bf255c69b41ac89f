/*
 * Runs the dashboard application from start to exit on a fake platform, and tests the helpers that
 * gather its origin, install id and computer name. Whole-program tests spoil or script one part of
 * the fake, run the program, and compare the exit code, the report and what the fake recorded. The
 * close-notice tests also depend on the fake clock and on files in the data folder, which last
 * from one run to the next within a Program.
 */
#include <future>

#include "lib/dashboard.h"
#include "lib/native_info.h"
#include "tests/unit/program.h"

namespace kestrovin::test {
namespace {

// Writes its name into a string owned by the test, which must outlive it. The name is added before
// the result is chosen, so a failing extension is on record too.
class RecordingExtension final : public Extension {
public:
    RecordingExtension(std::string name, std::string& record) : m_name(std::move(name)), m_record(record) {}
    std::string_view name() const override { return m_name; }

    Result<> initialise(const AppHandle&, const Json&) override {
        m_record += m_name + " ";
        return m_name == "broken" ? failure("it is broken") : Result<>{};
    }

private:
    std::string m_name;
    std::string& m_record;
};

TEST(Start, OpensTheDashboardInTheMainWindow) {
    Program program;
    program.fake.load_icon = [] { return RgbaImage{{1, 2, 3, 4}, 1, 1}; };
    // A stored id makes the startup script predictable, as a generated one would differ at each
    // run.
    try_to_write_file(program.data_folder() / "install-id", "0123456789abcdef");
    program.fake.while_running = [&] { EXPECT_TRUE(program.main().visible); };
    EXPECT_EQ(ending_of([&] { run(program.fake.platform()); }), Ending{0});

    EXPECT_EQ(program.fake.requested_stack_size, 8388608U);
    const auto& main = program.main();
    EXPECT_EQ(main.settings.inner_size, (LogicalSize{1280, 840}));
    EXPECT_EQ(main.settings.minimum_inner_size, (LogicalSize{420, 560}));
    EXPECT_THAT(main.icon.value().rgba, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(main.view.start_address, ORIGIN + "/app");
    EXPECT_THAT(main.view.user_agent, AllOf(SizeIs(146), EndsWith("Edg/140.0.0.0 KestrovinApp/desktop")));
    std::size_t at = 0;
    for (const auto* next : {"invokeKey", "class Notification", "window.foyer = ", "'clipboard'", "'globalShortcut'",
                             "'notification'", "'opener'", "'updater'"}) {
        // Each search begins where the last one matched, so the pieces must appear in this order
        // as well as exist. Stopping at a miss matters, since the substr below would throw for
        // npos.
        at = main.view.startup_script.find(next, at);
        ASSERT_NE(at, std::string::npos) << next;
    }
    EXPECT_THAT(
        main.view.startup_script.substr(at),
        HasSubstr(
            R"((function(){ var o = "https://app.kestrovin.example"; if (location.protocol === 'foyer:' || )"
            R"(location.hostname === 'foyer.localhost') { window.__KV_ORIGIN__ = o; return; } )"
            R"(if (location.origin !== o) return; window.__KV_NATIVE__ = {"appVersion":"1.0.1","features":[],)"
            R"("installId":"0123456789abcdef","name":"FRONT-DESK","platform":"windows","shell":"foyer"}; })();)"));
    // Checked after run has returned: the window must be hidden and its view gone by the time the
    // process ends.
    EXPECT_FALSE(main.visible || main.has_view);
    EXPECT_TRUE(program.fake.engine_shut_down);
}

TEST(Start, EndsEarlyWithAReportAndItsCode) {
    // Each case breaks one thing in an otherwise working fake. An instance guard that is already
    // taken is a normal, silent end with code 0; the others end with 101 and a report. When the
    // icon loader fails, its own report comes before the general one.
    const std::initializer_list<std::pair<void (*)(FakePlatform&), Ending>> cases{
        {[](FakePlatform& fake) { fake.guard = FakePlatform::Guard::Taken; }, {0}},
        {[](FakePlatform& fake) { fake.guard = FakePlatform::Guard::Broken; },
         {101, "failed to start Kestrovin: failed to initialize plugin `single-instance`: no guard\n"}},
        {[](FakePlatform& fake) { fake.has_randomness = false; },
         {101, "the system's random generator failed: no entropy\n"}},
        {[](FakePlatform& fake) { fake.has_threads = false; },
         {101, "unable to create thread with 8MiB stack: no threads\n"}},
        {[](FakePlatform& fake) { fake.load_icon = []() -> RgbaImage { fatal("its own report"); }; },
         {101, "its own report\ncreating the generated context failed\n"}},
        {[](FakePlatform& fake) { fake.has_web_views = false; },
         {101, "Failed to setup app: error encountered during setup hook: no web view\n"}},
    };
    for (const auto& [spoil, ending] : cases) {
        FakePlatform fake;
        spoil(fake);
        EXPECT_EQ(ending_of([&] { run(fake.platform()); }), ending);
        // Windows may already exist when the start fails, but none may have received a request. An
        // empty list passes as well.
        EXPECT_THAT(fake.windows, Each(Pointee(Field(&FakeWindow::requests, IsEmpty()))));
        EXPECT_THAT(fake.http_requests, IsEmpty());
    }
}

TEST(Start, InitialisesExtensionsInOrderUpToTheFirstFailure) {
    FakePlatform fake;
    std::string record;
    const auto add_three = [&](Builder& builder) {
        for (const auto* name : {"first", "broken", "last"})
            builder.add_extension(std::make_unique<RecordingExtension>(name, record));
    };
    EXPECT_EQ(ending_of([&] { run(fake.platform(), add_three); }).code, 101);
    // The failing extension was tried and the one after it was not.
    EXPECT_EQ(record, "first broken ");
}

TEST(Start, StopsBeforeTheProbeIfTheUpdaterRefusesItsSection) {
    Program program;
    program.updater_section.erase("pubkey");
    EXPECT_EQ(program.run(), (Ending{101, "Failed to setup app: error encountered during setup hook: "
                                          "failed to initialize plugin `updater`: missing field `pubkey`\n"}));
    // No recorded connection proves that the refusal came before the host was probed.
    EXPECT_THAT(program.fake.connections, IsEmpty());
}

TEST(Start, ShowsTheOfflinePageIfTheHostRefusesAndStillLooksForUpdates) {
    Program program;
    program.fake.accepts_connections = false;
    EXPECT_EQ(program.run(), Ending{0});
    EXPECT_EQ(program.main().view.start_address, "http://foyer.localhost/index.html");
    // The update request goes out although the probe failed, so the two must stay independent.
    EXPECT_THAT(program.fake.http_requests, SizeIs(1));
}

TEST(Context, RecordAndDocumentAgree) {
    FakePlatform fake;
    const auto context = build_app_context(embedded_assets, fake);
    const auto document = Json::parse(embedded_config_document);
    EXPECT_EQ(Json(context.config.plugins), document["plugins"]);
    EXPECT_EQ(Json(context.config.icons), document["bundle"]["icon"]);
    EXPECT_EQ(Json(context.config.identifier), document["identifier"]);
    EXPECT_EQ(Json(context.package.version.text()), document["version"]);
    EXPECT_EQ(Json(context.package.authors), document["bundle"]["copyright"]);
}

TEST(DashboardOrigin, IsTheSettingsOriginOrAFatalError) {
    // Scheme and host become lower case, the default port 443 is dropped, and nothing from the
    // path onwards is kept.
    EXPECT_EQ(origin_of_setting("HTTPS://Host:443/path?query#fragment"), "https://host");
    // The first setting has no scheme and does not parse as a full URL. The second does parse, but
    // a file URL has no origin that could be compared.
    for (const auto& [setting, reason] :
         {std::pair{"host", "relative URL without a base"}, {"file:///app", "opaque origin"}}) {
        EXPECT_THAT(
            [&] { origin_of_setting(setting); },
            ThrowsMessage<std::exception>(concat("KV_ORIGIN must be a full URL such as ", ORIGIN, ": ", reason)));
    }
}

TEST(Probe, TriesOneAddressOnce) {
    const Ipv4Address first{192, 0, 2, 1};
    for (const auto& [origin, address] : std::initializer_list<std::pair<const char*, SocketAddress>>{
             {"https://host", {first, 443}},
             {"http://host", {first, 80}},
             {"http://10.0.0.7:8080", {Ipv4Address{10, 0, 0, 7}, 8080}},
             {"https://[100::]", {Ipv6Address{1}, 443}},
         }) {
        FakePlatform fake;
        // The name resolves to two addresses, yet exactly one connection is expected, so neither a
        // retry nor a move to the second address is allowed. Addresses written in the origin are
        // used as they stand: [100::] begins with the bytes 01 00, hence the 1 in the expected
        // value.
        fake.resolved = {{first}, {Ipv4Address{192, 0, 2, 2}}};
        fake.accepts_connections = false;
        EXPECT_FALSE(accepts_connection(url(origin), fake));
        EXPECT_THAT(fake.connections, ElementsAre(Pair(address, 2500ms))) << origin;
    }
    FakePlatform fake;
    // With no address to try, the probe must report failure instead of reading a first element.
    fake.resolved.clear();
    EXPECT_FALSE(accepts_connection(url("https://host"), fake));
}

MATCHER(IsNewId, "is a version-4 UUID") {
    auto shape = arg;
    // Turns each lower-case hex digit into x so that one comparison checks length and dashes;
    // upper-case digits stay and fail it. Only after that are positions 14 and 19, the version and
    // variant digits, read, so a short string is never indexed.
    std::ranges::replace_if(shape, [](char c) { return "0123456789abcdef"sv.contains(c); }, 'x');
    return shape == "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" && arg[14] == '4' && "89ab"sv.contains(arg[19]);
}

TEST(InstallId, KeepsAUsableFileAndReplacesAnyOther) {
    FakePlatform fake;
    // Neither folder exists yet, so the second call can return the same id only if the first one
    // created them and stored it.
    const auto folder = fake.scratch.path() / "not" / "there";
    const auto first = load_install_id(folder, fake);
    EXPECT_THAT(first, IsNewId());
    EXPECT_EQ(load_install_id(folder, fake), first);

    const std::string id(16, 'A');
    // These are the accepted extremes: 16 and 64 characters, a dash, and surrounding white space
    // including a wide space. The file itself must stay untouched. The padded value is 22 bytes
    // long, so the size test below picks out only the 64-character id.
    for (const auto& stored : {id, std::string(64, '-'), "\u3000 " + id + "\r\n"}) {
        try_to_write_file(folder / "install-id", stored);
        EXPECT_EQ(load_install_id(folder, fake), stored.size() == 64 ? stored : id);
        EXPECT_EQ(read_file(folder / "install-id"), stored);
    }
    // Each value breaks one rule: empty, 15 or 65 characters, an underscore, a space inside, or
    // something outside ASCII. A byte order mark does not count as white space to be trimmed.
    for (const auto& stored :
         {""s, id.substr(1), std::string(65, 'a'), id + "_", id + " a", id + "é", "\uFEFF" + id, id + "\xA0"}) {
        try_to_write_file(folder / "install-id", stored);
        const auto replacement = load_install_id(folder, fake);
        EXPECT_THAT(replacement, IsNewId()) << stored;
        // The replacement must also be stored, or the id would change again at the next start.
        EXPECT_EQ(read_file(folder / "install-id"), replacement);
    }
}

TEST(InstallId, IsNewAtEachStartWhereItCannotBeStored) {
    FakePlatform fake;
    // A directory with the file's name blocks both reading and writing. The second case has no
    // folder at all, and in both the caller still gets a usable id.
    fs::create_directory(fake.scratch.path() / "install-id");
    for (const auto& folder : {std::optional{fake.scratch.path()}, {}}) {
        EXPECT_THAT(load_install_id(folder, fake), AllOf(IsNewId(), Ne(load_install_id(folder, fake))));
    }
}

TEST(ComputerName, IsTrimmedThenCutAtEightyCharacters) {
    using Name = std::optional<std::string>;
    // Each é takes two bytes in UTF-8, so these 79 characters are 158 bytes and a limit counted in
    // bytes would cut far too early. The leading space is trimmed first; then 79 accents and one
    // space make up the 80. That space stays at the end, as nothing is trimmed after the cut.
    const auto accents = replace_all(std::string(79, 'e'), "e", "é");
    FakePlatform fake;
    for (const auto& [reported, name] :
         std::initializer_list<std::pair<Name, Name>>{{"\u00A0 Front desk\n", "Front desk"},
                                                      {" " + accents + " tail", accents + " "},
                                                      {"\t\u2003", {}},
                                                      {{}, {}}}) {
        fake.name = reported;
        EXPECT_EQ(read_computer_name(fake), name);
    }
}

TEST(SecondStart, BringsTheMainWindowForward) {
    Program program;
    program.run([&](const AppHandle&) {
        // Forgets the requests made during the start, so that only those caused by the second
        // instance are compared, in their order.
        program.main().requests.clear();
        program.fake.send_instance_message(program.fake.own_instance_message);
        program.fake.settle();
        EXPECT_THAT(program.main().requests, ElementsAre("unminimise", "show", "focus"));
    });
}

/// Closes the main window without waiting for any task, and counts the notices handed over when the process ends.
std::size_t close_and_count_notices(Program& program) {
    std::size_t count = 0;
    program.fake.notifications.clear();
    // The count is taken at the moment of exit, so a notice handed over later would be missing
    // from it. Clearing the list first lets the function be called again on the same Program.
    program.fake.on_exit = [&] { count = program.fake.notifications.size(); };
    EXPECT_EQ(program.run([&](const AppHandle&) {
        program.main().request_close();
        program.fake.pump();
        EXPECT_TRUE(program.fake.has_quit);
    }),
              Ending{0});
    return count;
}

TEST(CloseNotice, IsHandedOverBeforeTheProcessEndsAndOnlyOnce) {
    Program program;
    EXPECT_EQ(close_and_count_notices(program), 1U);
    EXPECT_EQ(program.fake.notifications.at(0).title, "Kestrovin ditutup");
    EXPECT_THAT(program.fake.notifications.at(0).body, SizeIs(120));
    EXPECT_EQ(read_file(program.data_folder() / "close-notice-shown"), "1");
    // The second run finds the marker written by the first, as both use the same data folder.
    EXPECT_EQ(close_and_count_notices(program), 0U);
}

TEST(CloseNotice, ComesEveryTimeIfTheMarkerCannotBeWrittenAndNeverWithoutAFolder) {
    Program program;
    // A plain file where the folder should be prevents the marker from being written, so the
    // second close cannot know of the first notice.
    try_to_write_file(program.data_folder(), "a file in the folder's place");
    EXPECT_EQ(close_and_count_notices(program), 1U);
    EXPECT_EQ(close_and_count_notices(program), 1U);
    // Without a folder there is nowhere to remember the notice, and it is left out entirely
    // instead of being repeated at each close.
    program.fake.roaming.reset();
    EXPECT_EQ(close_and_count_notices(program), 0U);
}

TEST(CloseNotice, IsGivenTheRestOfItsHalfSecondButNeverMoreThanTwo) {
    // The clock at the hand-over, at the exit, and when the process ends. A slow hand-over ends after the exit began.
    for (const auto& [handed_over, exit, end] :
         {std::tuple{0ms, 0ms, 500ms}, {0ms, 200ms, 500ms}, {0ms, 600ms, 600ms}, {1800ms, 0ms, 2000ms}}) {
        Program program;
        program.fake.time = Instant{handed_over};
        program.run([&](const AppHandle&) {
            program.main().request_close();
            program.fake.settle();
            // Set only after settle, when the notice already bears the earlier time. Setting it
            // sooner would change the hand-over as well.
            program.fake.time = Instant{exit};
        });
        // The wait lasts until 500 ms after the hand-over, but at most 2000 ms from the start of
        // the exit. Handed over at 0 with the exit at 200, it ends at 500; with the exit at 600
        // there is nothing left to wait for. Handed over at 1800 with the exit at 0, it would end
        // at 2300 and is cut to 2000.
        EXPECT_EQ(program.fake.now() - Instant{}, end) << handed_over.count() << " " << exit.count();
    }
    Program without_a_notice;
    without_a_notice.run();
    // The clock has not moved, so an end without a notice costs no waiting time.
    EXPECT_EQ(without_a_notice.fake.now(), Instant{});
}

TEST(CloseNotice, DoesNotKeepTheProcessIfTheSystemHangs) {
    Program program;
    std::promise<void> exiting;
    // The notification call blocks until the exit has begun, so the hand-over cannot finish
    // beforehand. An exit that waited for it without limit before calling on_exit would hang this
    // test. A promise gives out its future once and is set once, which suits the single notice and
    // single exit here.
    program.fake.before_notification = [&] { exiting.get_future().wait(); };
    program.fake.on_exit = [&] { exiting.set_value(); };
    EXPECT_EQ(program.run([&](const AppHandle&) { program.main().request_close(); }), Ending{0});
}

}  // namespace
}  // namespace kestrovin::test

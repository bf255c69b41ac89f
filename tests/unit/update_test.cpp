#include <future>

#include "foyer/base/base64.h"
#include "foyer/updater/download.h"
#include "foyer/updater/fetch.h"
#include "foyer/updater/installation.h"
#include "lib/update_flow.h"
#include "tests/support/publisher.h"
#include "tests/unit/program.h"

namespace kestrovin::test {
namespace {

const std::string PACKAGE_URL = "http://mirror.example/setup.exe";
const std::string ANNOUNCEMENT = "[update] 1.0.2 downloaded, installs on quit\n";
const std::string MSI = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator{folder}) {
        if (!entry.is_directory()) names.push_back(to_utf8(entry.path().filename()));
    }
    return names;
}

/// The program, with a signed release on offer.
struct Updating : Program {
    explicit Updating(const std::string& version = "1.0.2", const std::string& address = PACKAGE_URL) {
        updater_section["pubkey"] = publisher.pubkey();
        fake.replies[ENDPOINT] = {
            200, write_json({{"version", version}, {"url", address}, {"signature", publisher.signature(package)}})};
        fake.replies[address] = {200, package};
    }

    Publisher publisher;
    std::string package = "MZ" + std::string(1000, '\n');
};

TEST(UpdateFlow, InstallsAtExitOnceTheCloseNoticeIsOut) {
    Updating program;
    program.updater_section["dangerousAcceptInvalidCerts"] = true;
    program.fake.before_start = [&] {
        EXPECT_FALSE(program.main().visible);
        EXPECT_THAT(program.fake.notifications, SizeIs(1));
        EXPECT_TRUE(program.fake.engine_shut_down);
    };
    EXPECT_EQ(program.run([&](const AppHandle&) {
        program.fake.settle();
        EXPECT_TRUE(fs::is_empty(program.fake.temporary));
        program.main().request_close();
    }),
              (Ending{0, ANNOUNCEMENT}));

    EXPECT_THAT(
        program.fake.http_requests.at(1),
        FieldsAre(url(PACKAGE_URL), Contains(Pair("Accept", "application/octet-stream")), false, false, std::nullopt));
    const auto& [file, parameters] = program.fake.started.at(0);
    EXPECT_EQ(parameters, "/P /UPDATE");
    EXPECT_EQ(read_file(file), program.package);
    EXPECT_EQ(file.filename(), "Kestrovin-1.0.2-installer.exe");
    EXPECT_THAT(to_utf8(file.parent_path().filename()), AllOf(StartsWith("Kestrovin-1.0.2-updater-"), SizeIs(30)));
}

TEST(UpdateFlow, TakesAnOlderReleaseOnlyIfDowngradesAreAllowed) {
    for (const auto& [version, allowed, installs] :
         {std::tuple{"1.0.0", false, 0}, {"1.0.0", true, 1}, {"1.0.1", true, 0}}) {
        Updating program{version};
        program.updater_section["allowDowngrades"] = allowed;
        EXPECT_EQ(program.run().code, 0);
        EXPECT_THAT(program.fake.started, SizeIs(installs)) << version;
    }
}

TEST(UpdateFlow, ReportsAFailedDownloadInOneLineAndInstallsNothing) {
    for (const auto& [reply, error] : std::initializer_list<std::pair<FakeReply, std::string>>{
             {{404}, "`Download request failed with status: 404 Not Found`"},
             {{599}, "`Download request failed with status: 599 <unknown status code>`"},
             {{204}, "The signature verification failed"},
             {{200, "MZ tampered"}, "The signature verification failed"},
             {{200, "MZ", {}, HttpFailure::BrokenBody}, "error decoding response body"},
             {{302, "", PACKAGE_URL}, "error following redirect for url (" + PACKAGE_URL + ")"},
         }) {
        Updating program;
        program.fake.replies[PACKAGE_URL] = reply;
        EXPECT_EQ(program.run(), (Ending{0, "[update] " + error + "\n"}));
        EXPECT_TRUE(fs::is_empty(program.fake.temporary));
    }
    EXPECT_EQ((Updating{"1.0.2", "file:///setup.exe"}.run().errors),
              "[update] error sending request for url (file:///setup.exe)\n");
    EXPECT_EQ((Updating{"1.0.2", "a\n[update] b"}.run().errors),
              "[update] relative URL without a base: a [update] b\n");
}

TEST(UpdateFlow, StopsAPackageAtItsSizeLimit) {
    Updating host;
    AvailableUpdate update{
        .version = "1.0.2", .download_url = url(PACKAGE_URL), .signature = host.publisher.signature(host.package)};
    update.settings.pubkey = host.publisher.pubkey();
    EXPECT_TRUE(download_update(update, host.fake, host.package.size()));
    EXPECT_EQ(error_of(download_update(update, host.fake, host.package.size() - 1)),
              "request or response body error for url (" + PACKAGE_URL + ")");
}

TEST(UpdateFlow, NeverGrowsItsBufferPastTheSizeLimit) {
    FakePlatform host;
    for (const std::size_t limit : {5000, 6500, 8192, 100'000}) {
        host.replies[PACKAGE_URL] = {200, std::string(limit, 'x')};
        EXPECT_LE(fetch(host, {url(PACKAGE_URL)}, "*/*", limit).value().body.capacity(), limit * 1.1) << limit;
    }
}

TEST(UpdateFlow, ReportsALackOfMemoryLikeAnyOtherFailure) {
    Updating program;
    program.fake.before_reply = [](const HttpRequest&) { throw std::bad_alloc{}; };
    EXPECT_EQ(program.run(), (Ending{0, "[update] out of memory\n"}));
}

TEST(UpdateFlow, VerifiesAgainAtExit) {
    Updating program;
    EXPECT_EQ(program.run([&](const AppHandle& app) {
        program.fake.settle();
        app.state<PendingUpdate>().entry.lock()->value().package_bytes += "!";
    }),
              (Ending{0, ANNOUNCEMENT + "[update] The signature verification failed\n"}));
    EXPECT_TRUE(fs::is_empty(program.fake.temporary));
}

TEST(UpdateFlow, InstallsNothingFromAPoisonedSlot) {
    Updating program;
    EXPECT_EQ(program.run([&](const AppHandle& app) {
        program.fake.settle();
        poison(app.state<PendingUpdate>().entry);
    }),
              (Ending{0, ANNOUNCEMENT}));
    EXPECT_THAT(program.fake.started, IsEmpty());
}

TEST(Threads, ExitNeitherWaitsForADownloadNorTripsOverIt) {
    Updating program;
    std::promise<void> exiting;
    program.fake.before_reply = [&](const HttpRequest& request) {
        if (request.url.text() == PACKAGE_URL) exiting.get_future().wait();
    };
    program.fake.on_exit = [&] { exiting.set_value(); };
    EXPECT_EQ(program.run([](const AppHandle&) {}).code, 0);
    EXPECT_THAT(program.fake.started, IsEmpty());

    for (int race = 0; race < 50; ++race) EXPECT_EQ(Updating{}.run([](const AppHandle&) {}), (Ending{0, ANNOUNCEMENT}));
}

struct Installing : Test {
    /// The error, or "started".
    std::string install(const std::string& bytes) {
        try {
            return install_update(update, bytes, fake, fake).text;
        } catch (const ProcessEnded& ended) {
            EXPECT_EQ(ended.code, 0);
            return "started";
        }
    }

    FakePlatform fake;
    AvailableUpdate update{.version = "1.0.2", .download_url = url(PACKAGE_URL), .installation = {"App"}};
};

TEST_F(Installing, PassesTheArgumentsOfTheMode) {
    for (const auto& [mode, for_executable, for_package] : std::initializer_list<std::array<std::string, 3>>{
             {"basicUi", "", "/qb+"}, {"quiet", "/S ", "/quiet"}, {"passive", "/P ", "/passive"}}) {
        const Json windows{{"installMode", mode}, {"installerArgs", {"/A", "b c"}}};
        update.settings = read_updater_settings({{"pubkey", ""}, {"windows", windows}}).value();
        EXPECT_EQ(install("MZ"), "started");
        EXPECT_EQ(fake.started.back().second, for_executable + "/UPDATE /A b c");
        EXPECT_EQ(install(MSI), "started");
        EXPECT_EQ(fake.started.back().first, "msiexec.exe");
        EXPECT_THAT(
            replace_all(fake.started.back().second, "\"", ""),
            AllOf(StartsWith("/i "), EndsWith("App-1.0.2-installer.msi " + for_package + " /promptrestart /A b c")));
    }
}

TEST_F(Installing, StartsTheInstallerFromACompressedArchive) {
    const auto archive = decode_base64(
        "UEsDBBQAAAAIAAAAIQDGr1gYWwAAAHURAQAFAAAAYS5leGXtwTEBAAAEALCECrh53eIr4dwWuQAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAADAu546UEsBAhQDFAAAAAgAAAAhAMavWBhbAAAA"
        "dREBAAUAAAAAAAAAAAAAAIABAAAAAGEuZXhlUEsFBgAAAAABAAEAMwAAAH4AAAAAAA==");
    EXPECT_EQ(install(archive.value()), "started");
    EXPECT_EQ(read_file(fake.started.at(0).first), "MZ" + std::string(70000, 'x') + "end");
}

TEST_F(Installing, QuotesAPackagePathWithBlanks) {
    fs::create_directory(fake.temporary /= "Front Office");
    fake.environment["SYSTEMROOT"] = "C:\\Windows";
    EXPECT_EQ(install(zip_of({{"app.msi", MSI}})), "started");
    const auto package = fs::directory_iterator { fake.temporary } -> path() / "app.msi";
    EXPECT_THAT(fake.started, ElementsAre(Pair("C:\\Windows\\System32\\msiexec.exe",
                                               "/i \"" + to_utf8(package) + "\" /passive /promptrestart")));
}

TEST_F(Installing, ExplainsEachFailedStartAndDeletesOnlyWhatItWrote) {
    for (const auto& [result, error] :
         std::initializer_list<std::pair<int, std::string>>{{0, "the system is out of memory or resources"},
                                                            {5, "system error 5"},
                                                            {26, "a sharing violation occurred"},
                                                            {31, "no application is associated with the installer"},
                                                            {29, "the DDE transaction failed"},
                                                            {32, "the specified DLL was not found"},
                                                            {-1, "ShellExecuteW failed with code -1"}}) {
        fake.start_result = result;
        EXPECT_EQ(install("MZ"), error);
        EXPECT_TRUE(fs::is_empty(fake.started.back().first.parent_path()));
    }
    EXPECT_NE(install(zip_of({{"dátá/"}, {"dátá/a/b.txt"}, {"sétup.exe"}})), "started");
    EXPECT_THAT(files_in(fake.temporary), UnorderedElementsAre("b.txt", "sétup.exe"));
}

TEST_F(Installing, DrawsAnotherFolderNameIfOneIsTaken) {
    FakePlatform same_random_numbers;
    same_random_numbers.temporary = fake.temporary;
    EXPECT_THROW(install_update(update, "MZ", same_random_numbers, fake), ProcessEnded);
    EXPECT_EQ(install("MZ"), "started");
    EXPECT_THAT(files_in(fake.temporary), SizeIs(2));
}

TEST_F(Installing, StartsNothingThatItCannotStage) {
    const auto* not_found = "binary for the current target not found in the archive";
    for (const auto& [bytes, error] : std::initializer_list<std::array<std::string, 2>>{
             {"M", "invalid updater binary format"},
             {"PK\x03\x04 and junk", "invalid Zip archive: "},
             {replace_all(zip_of({{"a.exe", "intact"}}), "intact", "spoilt"), "invalid Zip archive: "},
             {zip_of({{.name = "a.exe", .method = 77}}), "compression method not supported: 77"},
             {zip_of({{"a.exe"}, {"a.exe"}}), "i/o error: "},
             {zip_of({}), not_found},
             {zip_of({{"Setup.EXE"}, {".exe"}, {"folder/a.exe"}}), not_found},
         }) {
        EXPECT_THAT(install(bytes), StartsWith(error));
    }
    fake.temporary = R"(/missing\"folder)";
    EXPECT_THAT(install("MZ"), StartsWith(R"(no folder at path "/missing\\\"folder)"));
    EXPECT_THAT(fake.started, IsEmpty());
}

TEST_F(Installing, RefusesArchiveEntriesThatLeadOutside) {
    for (const auto& entry : std::initializer_list<ZipEntry>{{"../a.exe"},
                                                             {"a/../../a.exe"},
                                                             {".. /a.exe"},
                                                             {"/a.exe"},
                                                             {"C:/a.exe"},
                                                             {"C:a.exe"},
                                                             {"..\\a.exe"},
                                                             {"NUL.exe"},
                                                             {"a/Com²"},
                                                             {"link.exe", "/bin/sh", 0120777}}) {
        EXPECT_EQ(install(zip_of({entry})),
                  "invalid Zip archive: the entry " + entry.name + " leads outside the folder");
    }
    EXPECT_THAT(files_in(fake.scratch.path()), IsEmpty());
}

}  // namespace
}  // namespace kestrovin::test

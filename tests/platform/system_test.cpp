/*
 * Exercises the native system services and the event loop against the real machine. The tests
 * cover the process's surroundings, creating files and folders without replacing anything, the
 * stack size of a new thread, and waking the loop from elsewhere.
 */
#include "tests/platform/native.h"

namespace foyer::test {
namespace {

TEST(System, KnowsItsSurroundings) {
    auto& system = native.system;
    EXPECT_THAT(system.random_bytes(16).value(), AllOf(SizeIs(16), Ne(system.random_bytes(16).value())));
    EXPECT_THAT(system.computer_name(), Optional(Not(IsEmpty())));
    EXPECT_EQ(system.executable_path().value().stem(), "platform-tests");
    EXPECT_THAT(system.arguments(), ElementsAre(HasSubstr("platform-tests")));
    EXPECT_NE(system.roaming_data_folder().value(), system.local_data_folder().value());
    EXPECT_TRUE(is_directory(system.temporary_folder()));
    // The fragment "ile" matches "file" whether or not it is capitalised, as the wording differs
    // between systems.
    EXPECT_THAT(system.error_text(2), AllOf(HasSubstr("ile"), EndsWith(" (os error 2)"), Not(HasSubstr("\n"))));

    set_environment_variable("FOYER_TEST", "Désa 日本");
    EXPECT_EQ(system.environment_variable("FOYER_TEST"), "Désa 日本");
    EXPECT_FALSE(system.environment_variable("FOYER_UNSET"));
}

TEST(System, CreatesOnlyWhatIsNotThere) {
    const ScratchFolder scratch;
    const auto folder = scratch.path() / u8"日本 é";
    EXPECT_EQ(native.system.create_folder(folder).value(), FolderCreation::Created);
    // A taken name is an ordinary result and not an error, unlike the missing parent below.
    EXPECT_EQ(native.system.create_folder(folder).value(), FolderCreation::NameTaken);
    EXPECT_THAT(native.system.create_folder(folder / "a" / "b").error().text, HasSubstr("(os error "));

    EXPECT_TRUE(native.system.write_new_file(folder / "file", "a\n\0b"sv));
    EXPECT_FALSE(native.system.write_new_file(folder / "file", "other"));
    // The refused second write must leave the first content intact, including its zero byte.
    EXPECT_EQ(read_file(folder / "file"), "a\n\0b"sv);
}

TEST(System, GivesAThreadTheStackAskedFor) {
    constexpr std::size_t size = 12 << 20;  // more than either system's default
    bool ran = false;
    EXPECT_TRUE(native.system.run_on_thread("a rather long thread name", 2 * size, [&] {
        std::array<volatile char, size> large;
        // Writing from the top down at every 1024 bytes touches the pages in the order a stack
        // grows. The volatile elements keep the writes from being optimised away.
        for (auto at = size; at > 0; at -= 1024) large[at - 1] = 1;
        ran = large.back() == 1;
    }));
    EXPECT_TRUE(ran);
}

TEST(EventLoop, IsWokenFromAnotherThreadHoweverOften) {
    std::atomic<bool> done = false;
    std::jthread waker;
    native.loop.run([&] {
        if (done) native.loop.quit();
        // The first pass starts the thread, and later passes stop here because it is still
        // joinable.
        if (waker.joinable()) return;
        waker = std::jthread{[&] {
            for (int i = 0; i < 20000; ++i) native.loop.wake();
            // Set before the last wake, so even if earlier wakes were merged, a pass that follows
            // this one sees it and quits.
            done = true;
            native.loop.wake();
        }};
    });
}

}  // namespace
}  // namespace foyer::test

/*
 * Checks the Windows side of the platform against the system itself: tests act through the
 * platform interfaces or the helpers behind them, then read the outcome back with plain Win32
 * calls. `native_platform` supplies the real services with a fake web engine, and the small
 * helpers turn handles, window areas and registry values into comparable values. Messages sent
 * with `SendMessageW` are handled before it returns, so their effects can be checked at once,
 * while work done by another process has to be polled for. Several tests write to the registry and
 * leave their entries there.
 */
#include "foyer/platform/windows/icon.h"
#include "foyer/platform/windows/toast.h"
#include "foyer/platform/windows/windows_desktop.h"
#include "foyer/platform/windows/windows_event_loop.h"
#include "foyer/platform/windows/windows_network.h"
#include "foyer/platform/windows/windows_system.h"
#include "foyer/platform/windows/windows_window_system.h"
#include "tests/platform/native.h"

#include <objbase.h>

// These checks make no view, and without the real engine they run even where the WebView2 kit cannot be had.
foyer::Platform foyer::native_platform() {
    // Built on the first call, in this order, and kept until the program ends. The network holds
    // on to the system, so the system must come first.
    static WindowsSystem system;
    static WindowsNetwork network{system};
    static WindowsDesktop desktop;
    static WindowsEventLoop loop;
    static WindowsWindowSystem windows;
    static test::FakePlatform web;
    return {system, network, desktop, loop, windows, web};
}

namespace foyer::test {

void set_environment_variable(const std::string& name, const std::string& value) {
    // A null value removes the variable, so an empty text here means unset, not set to nothing.
    SetEnvironmentVariableW(widen(name).c_str(), value.empty() ? nullptr : widen(value).c_str());
}

namespace {

std::string user_registry_text(const wchar_t* key, const wchar_t* name) {
    // Starts zeroed, so a value that does not exist yet reads as empty text and a caller can poll
    // for it. There is room for 63 characters and the terminator, and the size is passed in bytes.
    std::array<wchar_t, 64> text{};
    DWORD size = sizeof text;
    RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text.data(), &size);
    return narrow(text.data());
}

HWND handle_of(Window& window) { return static_cast<HWND>(window.native_handle()); }

std::array<LONG, 4> area_of(Window& window) {
    RECT area{};
    GetWindowRect(handle_of(window), &area);
    // Turns the right and bottom edges into width and height: edges 10, 20, 760, 620 become 10,
    // 20, 750, 600.
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

TEST(WindowsWindow, AsksBeforeClosingAndKeepsItsMinimumSize) {
    int close_requests = 0;
    const auto window = new_window([&] { ++close_requests; });
    SendMessageW(handle_of(*window), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(close_requests, 1);
    window->set_inner_size({10, 10});
    // The minimum applies to the inside of the window, so the frame does not count towards 300 by
    // 200.
    EXPECT_EQ(window->inner_size(), (Size{300, 200}));
}

TEST(WindowsWindow, OpensOnTheScreenWithTheIconItIsGiven) {
    const auto icon = native.windows.load_default_window_icon();
    // Wider than the screen on purpose: the window cannot fit across, so its left edge must still
    // be at 0, while its height has to stay within the 1000 rows.
    const auto window = native.windows.create_window({"Large", {1700, 900}, {}}, icon, [] {}).value();
    const auto [left, top, width, height] = area_of(*window);
    EXPECT_EQ(left, 0);
    EXPECT_LE(top + height, 1000);

    const auto carried = reinterpret_cast<HICON>(SendMessageW(handle_of(*window), WM_GETICON, ICON_BIG, 0));
    // Converts the icon back from the handle the window carries, so a wrong channel order or lost
    // transparency on the way in would show.
    EXPECT_EQ(icon_to_rgba(carried, 32, 32).value().rgba, icon.value().rgba);
}

TEST(WindowsWindow, IsMeasuredAndPlacedAsRestoredWhileMinimisedOrMaximised) {
    for (const int state : {SW_MINIMIZE, SW_MAXIMIZE}) {
        const auto window = new_window();
        const auto outer = window->outer_size();
        ShowWindow(handle_of(*window), state);
        EXPECT_TRUE(window->is_visible());
        if (state == SW_MINIMIZE) {
            EXPECT_EQ(window->outer_size(), outer);
            EXPECT_EQ(window->inner_size(), (Size{500, 400}));
        }
        window->set_inner_size({600, 450});
        window->set_outer_position({70, 80});
        // Setting size and position must not bring a minimised window back. The new values are to
        // be kept until it is restored, which the area below proves.
        EXPECT_EQ(IsIconic(handle_of(*window)) != 0, state == SW_MINIMIZE);
        window->unminimise();
        EXPECT_THAT(area_of(*window), ElementsAre(70, 80, outer.width + 100, outer.height + 50));
    }
}

TEST(WindowsWindow, FollowsAChangeOfScale) {
    const auto window = new_window();
    // Without per-monitor awareness Windows would scale the coordinates itself, and the numbers
    // below would mean something else.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
    // 144 DPI is one and a half times the usual 96. The window must take over this rectangle as it
    // is, not work out a size of its own.
    const RECT suggested{10, 20, 760, 620};
    SendMessageW(handle_of(*window), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_THAT(area_of(*window), ElementsAre(10, 20, 750, 600));
}

TEST(WindowsIcon, GroupHasItsSixImagesInOrder) {
    const auto resource = [](LPCWSTR type, int number) {
        const HRSRC found = FindResourceExW(nullptr, type, MAKEINTRESOURCEW(number), 1033);
        // The view points into the loaded module, so nothing is freed. The size has to be asked
        // for separately, as the data carries no terminator.
        return std::string_view{static_cast<const char*>(LockResource(LoadResource(nullptr, found))),
                                SizeofResource(nullptr, found)};
    };
    const auto group = resource(RT_GROUP_ICON, 32512);
    // A header of 6 bytes, then 14 for each of the six images: 90 bytes.
    ASSERT_EQ(group.size(), 6 + 6 * 14U);
    // `number` counts from 1 and moves on only in the last check of the body, so each entry is
    // compared with the image of the same number.
    for (int number = 1; const int size : {16, 24, 32, 48, 64, 256}) {
        const auto entry = group.substr(6 + 14 * (number - 1));
        // The width is a single byte in which 256 does not fit and is stored as 0, hence the
        // remainder. Offsets 6 and 12 hold the low bytes of the bit depth and the image number.
        EXPECT_THAT((std::array{entry[0], entry[6], entry[12]}), ElementsAre(size % 256, 32, number));
        EXPECT_THAT(resource(RT_ICON, number++), StartsWith("\x89PNG"));
    }
}

TEST(WindowsIcon, TakesTransparencyFromTheMaskOnlyIfItHasNone) {
    // One bit a pixel, highest first: 0x40 is 01000000, which marks the second pixel as clear.
    const std::array<BYTE, 4> second_is_clear{0x40};
    const auto rgba_of = [&](std::array<BYTE, 8> pixels) {
        const UniqueIcon icon{CreateIcon(nullptr, 2, 1, 1, 32, second_is_clear.data(), pixels.data())};
        return icon_to_rgba(icon.get(), 2, 1).value().rgba;
    };
    // Pixels go in as blue, green, red, alpha and come out with red first. All alphas are 0 here,
    // so the mask decides: 255 for the first pixel, 0 for the second.
    EXPECT_THAT(rgba_of({1, 2, 3, 0, 4, 5, 6, 0}), ElementsAre(3, 2, 1, 255, 6, 5, 4, 0));
    // A single alpha other than 0 is enough for the mask to be ignored, so the first pixel keeps
    // its 0.
    EXPECT_THAT(rgba_of({1, 2, 3, 0, 4, 5, 6, 7}), ElementsAre(3, 2, 1, 0, 6, 5, 4, 7));
}

TEST(WindowsIcon, LeavesNoHandleOpenOnAnyPath) {
    const std::array<BYTE, 64> bits{};
    const UniqueIcon monochrome{CreateIcon(nullptr, 2, 1, 1, 1, bits.data(), bits.data())};
    // Freed slots are used again, so after a leak the next new objects lie further up the table.
    const auto highest_new_slot = [] {
        // Holds all 32 bitmaps until the function returns. Freed one by one, they could share a
        // single slot and show nothing.
        std::vector<Owned<HBITMAP, DeleteObject>> bitmaps;
        WORD highest = 0;
        for (int i = 0; i < 32; ++i)
            highest = std::max(highest, LOWORD(bitmaps.emplace_back(CreateBitmap(1, 1, 1, 1, nullptr)).get()));
        return highest;
    };
    const auto before = highest_new_slot();
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(load_program_icon());
        EXPECT_FALSE(icon_to_rgba(nullptr, 2, 1));
        EXPECT_EQ(icon_to_rgba(monochrome.get(), 2, 1).error().text, "monochrome icons are not supported");
    }
    // One handle leaked per round would take 100 slots, well past the margin of 50, which leaves
    // room for unrelated objects.
    EXPECT_LT(highest_new_slot(), before + 50);
}

TEST(WindowsToast, HoldsItsTextsAsText) {
    // Markup characters and the line break become numeric references. The control character U+0001
    // is not allowed in XML 1.0 even as a reference, so it is replaced.
    EXPECT_EQ(toast_document("<a> & é", "1\n2\x01"),
              R"(<toast><visual><binding template="ToastGeneric"><text>&#60;a&#62; &#38; é</text>)"
              "<text>1&#10;2\uFFFD</text></binding></visual></toast>");
    // Each ampersand grows to five characters, so uncut these texts alone would take 99,990. They
    // have to be shortened.
    EXPECT_LT(toast_document(std::string(9999, '&'), std::string(9999, '&')).size(), 5000U);
}

TEST(WindowsToast, RegistersTheProgramForTheUser) {
    native.desktop.show_notification({"example.toast", "Désa", "title", "body"});
    const auto* key = LR"(Software\Classes\AppUserModelId\example.toast)";
    EXPECT_EQ(user_registry_text(key, L"DisplayName"), "Désa");
    IID activator{};
    // Parses only if the stored text is a well-formed identifier in braces.
    EXPECT_EQ(IIDFromString(widen(user_registry_text(key, L"CustomActivator")).c_str(), &activator), S_OK);
}

TEST(WindowsDesktop, HandsAnAddressToItsSchemesHandler) {
    const std::wstring handler = LR"(reg.exe add HKCU\Software\FoyerTest /v opened /d "%1" /f)";
    // The presence of this value marks the key as an address scheme; its content does not matter.
    // Sizes are in bytes and include the terminator, here and below.
    RegSetKeyValueW(HKEY_CLASSES_ROOT, L"foyer-test", L"URL Protocol", REG_SZ, L"", sizeof(wchar_t));
    RegSetKeyValueW(HKEY_CLASSES_ROOT, LR"(foyer-test\shell\open\command)", nullptr, REG_SZ, handler.c_str(),
                    (handler.size() + 1) * sizeof(wchar_t));
    EXPECT_TRUE(native.desktop.open_with_default_handler("foyer-test:1%22%20&b"));
    // The handler is a separate process that writes its argument to the registry, so wait for it.
    // The percent codes and the ampersand must arrive neither decoded nor cut off.
    run_until([] { return user_registry_text(LR"(Software\FoyerTest)", L"opened") == "foyer-test:1%22%20&b"; });
}

TEST(WindowsDesktop, GivesTheShellsOwnResultForAMissingProgram) {
    // The shell reports success with values above 32, so this error code, 2, cannot be mistaken
    // for a start.
    EXPECT_EQ(native.desktop.start_program("C:\\missing.exe", "/P"), ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace foyer::test

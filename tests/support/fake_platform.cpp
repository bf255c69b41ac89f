/*
 * Carries out platform requests in memory: each call is noted in public fields, and its result is
 * taken from other public fields that a test sets beforehand. Windows and views are thin objects
 * that write into a `FakeWindow`, which the platform keeps after they are gone. Tasks run on real
 * threads, and their wakes are delivered on the thread that calls `run`, `settle` or `pump`. The
 * wake flag and the count of running tasks are guarded by one mutex, with one condition variable
 * announcing changes to both. `run` must come before `settle`, since it stores the handler for
 * wakes.
 */
#include "tests/support/fake_platform.h"

#include <fstream>
#include <ranges>
#include <utility>

namespace foyer::test {
namespace {

namespace fs = std::filesystem;

// Forwards what the program asks of a window to its `FakeWindow`. It holds only references, so the
// platform must outlive it. Its native handle is the address of that state, which `create_view`
// relies on to find it again.
class RecordingWindow final : public Window {
public:
    RecordingWindow(FakePlatform& platform, FakeWindow& state) : m_platform(platform), m_state(state) {}
    // Only marks the state as dead; the record stays in the platform's list for the test to read.
    ~RecordingWindow() override { m_state.alive = false; }

    void show() override { record("show").visible = true; }
    void hide() override { record("hide").visible = false; }
    void unminimise() override { record("unminimise"); }
    void set_focus() override { record("focus"); }
    void set_inner_size(Size size) override { record("size").inner_size = size; }
    void set_outer_position(Position position) override { record("position").position = position; }
    bool is_visible() override { return m_state.visible; }
    Size inner_size() override { return m_state.inner_size; }
    Size outer_size() override {
        // With the frame of 16 by 39, an inside of 500 by 400 gives 516 by 439.
        return {inner_size().width + FakePlatform::FRAME.width, inner_size().height + FakePlatform::FRAME.height};
    }
    std::optional<Monitor> monitor() override { return m_platform.monitor_of_windows; }
    void* native_handle() override { return &m_state; }

private:
    // Notes the request and hands back the state, so a caller can log and change it in one
    // expression. The list keeps the order of the calls.
    FakeWindow& record(const char* request) {
        m_state.requests.emplace_back(request);
        return m_state;
    }

    FakePlatform& m_platform;
    FakeWindow& m_state;
};

// Lives on the same state as its window. Navigating only stores the address and raises no event; a
// test raises events itself through the state.
class RecordingView final : public WebView {
public:
    explicit RecordingView(FakeWindow& state) : m_state(state) { m_state.has_view = true; }
    ~RecordingView() override { m_state.has_view = false; }

    void navigate(const std::string& address) override { m_state.address = address; }
    void evaluate(const std::string& script) override { m_state.evaluated.push_back(script); }
    std::string current_address() override { return m_state.address; }

private:
    FakeWindow& m_state;
};

}  // namespace

// Creating a folder that already exists gives false, so the loop draws another number until the
// folder is new. Other errors throw. The accented name takes every path below it beyond ASCII.
ScratchFolder::ScratchFolder() {
    std::random_device random;
    do {
        m_path = fs::temp_directory_path() / path_from_utf8(concat("Résepsionis-", std::to_string(random())));
    } while (!fs::create_directory(m_path));
}

// Uses the overload that does not throw, as an exception leaving a destructor would end the
// program.
ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

// The scratch folder is an earlier member and so exists by now. Only the temporary folder is made;
// the roaming and local ones are left to the code under test.
FakePlatform::FakePlatform() { fs::create_directory(temporary); }

// Sleeps until there is a wake or `give_up` holds, then clears the flag and tells whether there
// was a wake. A wake counts even when `give_up` holds as well, so none is lost. `give_up` runs
// under the mutex and may read the task count, but must not lock again.
bool FakePlatform::take_wake(const std::function<bool()>& give_up) {
    std::unique_lock hold{m_mutex};
    m_changed.wait(hold, [&] { return m_woken || give_up(); });
    return std::exchange(m_woken, false);
}

// A last wake posted by a task that has since ended is still delivered before the loop stops. The
// handler runs with the mutex free, so it may itself wake the loop or start tasks.
void FakePlatform::settle() {
    while (take_wake([this] { return m_running_tasks == 0; })) m_on_wake();
}

void FakePlatform::pump() {
    while (take_wake([] { return true; })) m_on_wake();
}

// Takes the wake and sets it again, so the next `pump` or `settle` finds it. Blocks for as long as
// no wake comes.
void FakePlatform::await_wake() {
    take_wake([] { return false; });
    wake();
}

FakeWindow& FakePlatform::window(std::string_view title) {
    for (const auto& window : std::views::reverse(windows)) {
        if (window->settings.title == title) return *window;
    }
    throw std::out_of_range(concat("no window is titled ", title));
}

Result<std::string> FakePlatform::random_bytes(std::size_t count) {
    if (!has_randomness) return failure("no entropy");
    std::string bytes(count, '\0');
    // The generator has its default seed, so every new platform yields the same bytes in the same
    // order.
    for (char& byte : bytes) byte = static_cast<char>(m_random());
    return bytes;
}

std::optional<std::string> FakePlatform::environment_variable(const std::string& variable) {
    if (!environment.contains(variable)) return std::nullopt;
    return environment.at(variable);
}

Result<FolderCreation> FakePlatform::create_folder(const fs::path& path) {
    // Noted before anything can fail, so refused attempts are listed too. A missing parent folder
    // is a failure, since only one level is made.
    created.push_back(path);
    std::error_code error;
    if (fs::exists(path, error)) return FolderCreation::NameTaken;
    if (!fs::create_directory(path, error)) return failure("no folder");
    return FolderCreation::Created;
}

Result<> FakePlatform::write_new_file(const fs::path& path, std::string_view bytes) {
    created.push_back(path);
    std::error_code error;
    // The check has to come first, because opening the stream would empty an existing file.
    if (fs::exists(path, error) || !(std::ofstream{path, std::ios::binary} << bytes)) return failure("no file");
    return {};
}

Result<> FakePlatform::start_thread(std::function<void()> work) {
    const std::lock_guard hold{m_mutex};
    // Counted before the thread exists, so `settle` cannot see zero between this call and the
    // start of the work.
    ++m_running_tasks;
    // The threads are the last member and are therefore joined first on destruction, while the
    // mutex and the condition variable they use still exist.
    m_threads.emplace_back([this, work = std::move(work)] {
        work();
        const std::lock_guard finished{m_mutex};
        --m_running_tasks;
        m_changed.notify_all();
    });
    return {};
}

Result<> FakePlatform::run_on_thread(const std::string&, std::size_t stack_size, std::function<void()> work) {
    if (!has_threads) return failure("no threads");
    requested_stack_size = stack_size;
    // Joined at once, so the work is over on return. The stack size is only recorded, not applied.
    std::thread{std::move(work)}.join();
    return {};
}

// Throws only after every task has finished. Must not be called from a task of `start_thread`,
// whose own count would keep the wait from ending.
void FakePlatform::exit_process(int code) {
    on_exit();
    std::unique_lock hold{m_mutex};
    m_changed.wait(hold, [this] { return m_running_tasks == 0; });
    throw ProcessEnded{code};
}

std::vector<SocketAddress> FakePlatform::resolve(const std::string&, std::uint16_t port) {
    auto addresses = resolved;
    // Changes a copy, so the configured addresses keep their own ports.
    for (auto& address : addresses) address.port = port;
    return addresses;
}

Result<> FakePlatform::connect_with_timeout(const SocketAddress& address, std::chrono::milliseconds limit) {
    connections.emplace_back(address, limit);
    if (!accepts_connections) return failure("refused");
    return {};
}

std::expected<void, HttpFailure> FakePlatform::get(const HttpRequest& request, const HttpReceiver& receiver) {
    http_requests.push_back(request);
    // Runs before the lookup, so a test can still add or change the reply here.
    before_reply(request);
    if (!replies.contains(request.url.text())) return std::unexpected(HttpFailure::NoResponse);
    const auto& reply = replies.at(request.url.text());
    // A broken body passes this point: head and chunks are delivered first, and the failure
    // follows at the end.
    if (reply.failure && reply.failure != HttpFailure::BrokenBody) return std::unexpected(*reply.failure);

    if (!receiver.on_head({reply.status, reply.location})) return {};
    // Pieces of 100 bytes: a body of 250 arrives as 100, 100 and 50, and an empty one brings no
    // call. A receiver that returns false ends the transfer without an error.
    for (std::size_t at = 0; at < reply.body.size(); at += 100) {
        if (!receiver.on_body_chunk(std::string_view{reply.body}.substr(at, 100))) return {};
    }
    if (reply.failure) return std::unexpected(*reply.failure);
    return {};
}

Result<std::unique_ptr<InstanceGuard>> FakePlatform::claim_instance(const std::string&, const std::string& message,
                                                                    std::function<void(std::string)> on_message) {
    own_instance_message = message;
    // Kept whatever the guard's state, so a test can play the second instance and send a message.
    send_instance_message = std::move(on_message);
    if (guard == Guard::Broken) return failure("no guard");
    // A null guard is a success that means another instance holds the claim; only `Broken` is an
    // error.
    return guard == Guard::Free ? std::make_unique<InstanceGuard>() : nullptr;
}

Result<> FakePlatform::show_notification(const DesktopNotification& notification) {
    before_notification();
    notifications.push_back(notification);
    return {};
}

Result<> FakePlatform::open_with_default_handler(const std::string& address) {
    opened.push_back(address);
    return {};
}

std::intptr_t FakePlatform::start_program(const fs::path& file, const std::string& parameters) {
    before_start();
    started.emplace_back(file, parameters);
    return start_result;
}

void FakePlatform::run(std::function<void()> on_wake) {
    m_on_wake = std::move(on_wake);
    // Delivers a wake that came before the loop started. The loop then lasts as long as
    // `while_running`; `quit` only sets a flag.
    pump();
    while_running();
}

void FakePlatform::wake() {
    const std::lock_guard hold{m_mutex};
    // A flag, not a count: several wakes before a delivery lead to one call of the handler.
    m_woken = true;
    m_changed.notify_all();
}

Result<std::unique_ptr<Window>> FakePlatform::create_window(const WindowSettings& settings,
                                                            const std::optional<RgbaImage>& image,
                                                            std::function<void()> on_close_requested) {
    // Each state has its own allocation, so references to it stay valid when the list grows.
    windows.push_back(std::make_shared<FakeWindow>(FakeWindow{settings, image, std::move(on_close_requested)}));
    return std::make_unique<RecordingWindow>(*this, *windows.back());
}

Result<std::unique_ptr<WebView>> FakePlatform::create_view(Window& window, const WebViewSettings& settings,
                                                           WebViewEvents events) {
    if (!has_web_views) return failure("no web view");
    // Valid only for windows made by `create_window` above, whose handle is a `FakeWindow`.
    auto& state = *static_cast<FakeWindow*>(window.native_handle());
    state.view = settings;
    state.events = std::move(events);
    state.address = settings.start_address;
    return std::make_unique<RecordingView>(state);
}

}  // namespace foyer::test

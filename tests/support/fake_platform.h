#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <random>
#include <thread>

#include "foyer/platform/platform.h"

namespace foyer::test {

/// Thrown in place of ending the process. No boundary catches it.
struct ProcessEnded {
    int code;
};

/// A folder that is removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// A window and its web view: what was asked of them, and the handles to raise their events.
struct FakeWindow {
    WindowSettings settings;
    std::optional<RgbaImage> icon;
    std::function<void()> request_close;
    WebViewSettings view{};
    WebViewEvents events{};

    bool alive = true;
    bool has_view = false;
    bool visible = false;
    std::string address{};
    Size inner_size{};
    Position position{};
    std::vector<std::string> requests{};
    std::vector<std::string> evaluated{};
};

struct FakeReply {
    int status = 200;
    std::string body{};
    std::optional<std::string> location{};
    /// Any failure but a broken body comes in place of the reply.
    std::optional<HttpFailure> failure{};
};

/// The platform of the unit tests. All is in memory except files, which go to a scratch folder. Set it up before a task
/// runs, and read what it recorded after `settle`.
class FakePlatform final : public System,
                           public Network,
                           public Desktop,
                           public EventLoop,
                           public WindowSystem,
                           public WebEngine {
public:
    static constexpr Size FRAME{16, 39};

    FakePlatform();
    Platform platform() { return {*this, *this, *this, *this, *this, *this}; }

    /// Delivers wakes until no task is left.
    void settle();
    /// Delivers the wakes that are due, whatever tasks are running.
    void pump();
    /// Waits for a task to post something, and leaves it undelivered.
    void await_wake();
    /// The latest window with this title.
    FakeWindow& window(std::string_view title);

    ScratchFolder scratch;
    std::atomic<Instant> time{};
    std::optional<std::string> name = "FRONT-DESK";
    std::map<std::string, std::string> environment;
    Result<std::filesystem::path> executable = scratch.path() / "program.exe";
    std::optional<std::filesystem::path> roaming = scratch.path() / "roaming";
    std::filesystem::path temporary = scratch.path() / "temporary";
    /// Every folder and file that was to be created.
    std::vector<std::filesystem::path> created;
    bool has_randomness = true;
    bool has_threads = true;
    std::size_t requested_stack_size = 0;
    /// Runs as the process ends, before the tasks are waited for.
    std::function<void()> on_exit = [] {};

    std::vector<SocketAddress> resolved{{Ipv4Address{192, 0, 2, 1}}};
    bool accepts_connections = true;
    std::vector<std::pair<SocketAddress, std::chrono::milliseconds>> connections;
    std::map<std::string, FakeReply> replies;
    std::vector<HttpRequest> http_requests;
    std::function<void(const HttpRequest&)> before_reply = [](const HttpRequest&) {};

    enum class Guard { Free, Taken, Broken } guard = Guard::Free;
    std::string own_instance_message;
    std::function<void(std::string)> send_instance_message;
    std::vector<DesktopNotification> notifications;
    /// A real system takes its time, and an exit that does not wait for it must lose the race.
    std::function<void()> before_notification = [] { std::this_thread::sleep_for(std::chrono::milliseconds{50}); };
    std::vector<std::string> opened;
    std::vector<std::pair<std::filesystem::path, std::string>> started;
    std::function<void()> before_start = [] {};
    std::intptr_t start_result = 33;

    /// What happens between the start of the event loop and its end.
    std::function<void()> while_running = [] {};
    bool has_quit = false;

    std::vector<std::shared_ptr<FakeWindow>> windows;
    std::optional<Position> cursor;
    std::optional<Monitor> monitor_at_cursor, monitor_of_windows, primary;
    std::function<std::optional<RgbaImage>()> load_icon = [] { return std::nullopt; };
    bool has_web_views = true;
    bool engine_shut_down = false;

    Instant now() override { return time; }
    void sleep_until(Instant instant) override { time = std::max(now(), instant); }
    Result<std::string> random_bytes(std::size_t count) override;
    std::optional<std::string> computer_name() override { return name; }
    std::vector<std::string> arguments() override { return {"program.exe", "", "two words"}; }
    std::optional<std::string> environment_variable(const std::string& variable) override;
    Result<std::filesystem::path> executable_path() override { return executable; }
    std::optional<std::filesystem::path> roaming_data_folder() override { return roaming; }
    std::optional<std::filesystem::path> local_data_folder() override { return scratch.path() / "local"; }
    std::filesystem::path temporary_folder() override { return temporary; }
    Result<FolderCreation> create_folder(const std::filesystem::path& path) override;
    Result<> write_new_file(const std::filesystem::path& path, std::string_view bytes) override;
    std::string error_text(int code) override { return concat("system error ", std::to_string(code)); }
    Result<> start_thread(std::function<void()> work) override;
    Result<> run_on_thread(const std::string&, std::size_t stack_size, std::function<void()> work) override;
    [[noreturn]] void exit_process(int code) override;

    std::vector<SocketAddress> resolve(const std::string& host, std::uint16_t port) override;
    Result<> connect_with_timeout(const SocketAddress& address, std::chrono::milliseconds limit) override;
    std::expected<void, HttpFailure> get(const HttpRequest& request, const HttpReceiver& receiver) override;

    Result<std::unique_ptr<InstanceGuard>> claim_instance(const std::string&, const std::string& message,
                                                          std::function<void(std::string)> on_message) override;
    Result<> show_notification(const DesktopNotification& notification) override;
    Result<> open_with_default_handler(const std::string& address) override;
    std::intptr_t start_program(const std::filesystem::path& file, const std::string& parameters) override;

    void run(std::function<void()> on_wake) override;
    void wake() override;
    void quit() override { has_quit = true; }

    Result<std::unique_ptr<Window>> create_window(const WindowSettings& settings, const std::optional<RgbaImage>& image,
                                                  std::function<void()> on_close_requested) override;
    std::optional<Position> cursor_position() override { return cursor; }
    std::optional<Monitor> monitor_at(Position point) override {
        return point == cursor ? monitor_at_cursor : std::nullopt;
    }
    std::optional<Monitor> primary_monitor() override { return primary; }
    std::optional<RgbaImage> load_default_window_icon() override { return load_icon(); }

    Result<std::unique_ptr<WebView>> create_view(Window& window, const WebViewSettings& settings,
                                                 WebViewEvents events) override;
    std::string builtin_origin() override { return "http://foyer.localhost"; }
    std::string message_function() override { return "post"; }
    void shut_down() override { engine_shut_down = true; }

private:
    bool take_wake(const std::function<bool()>& give_up);

    std::mt19937 m_random;
    std::function<void()> m_on_wake;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_woken = false;
    int m_running_tasks = 0;
    std::vector<std::jthread> m_threads;
};

}  // namespace foyer::test

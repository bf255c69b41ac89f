#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "foyer/base/result.h"
#include "foyer/platform/interface.h"
#include "foyer/platform/window.h"

namespace foyer {

inline constexpr std::string_view SHELL_NAME = "foyer";
inline constexpr std::string_view BUILTIN_SCHEME = SHELL_NAME;
inline constexpr std::string_view BUILTIN_HOST = "foyer.localhost";

/// What pages and the update host are told, by the Linux stand-in too.
inline constexpr std::string_view PLATFORM_NAME = "windows";

struct WebViewSettings {
    std::string start_address;
    std::string user_agent;
    /// Where cookies and storage are kept, for all views alike. Without a folder they last for this run only, and an
    /// engine that cannot do that makes no view.
    std::optional<std::filesystem::path> profile_folder;
    /// Runs in every new document, those of frames too, before the document's own scripts.
    std::string startup_script;
};

enum class PageLoad { Started, Finished };

struct BuiltinPage {
    std::string bytes;
    std::string content_type;
};

/// Called on the main thread, and never once the view is being destroyed. Before `create_view` has returned, the first
/// page may be asked about and may start to load, but no more.
struct WebViewEvents {
    /// Asked before the top-level page, or a redirect of it, requests an address. False refuses it.
    std::function<bool(const std::string& address)> on_navigation;
    /// The view itself never opens a window.
    std::function<void(const std::string& address)> on_new_window;
    /// Every start is followed by a finish, also when the navigation was refused and the old page stays. Navigations
    /// that overlap may share one.
    std::function<void(PageLoad)> on_page_load;
    /// `sender` is the address of the sending document as the engine knows it.
    std::function<void(const std::string& sender, const std::string& message)> on_message;
    std::function<std::optional<BuiltinPage>(const std::string& address)> on_builtin_request;
};

/// It offers no developer tools in a release build.
class WebView : public Interface {
public:
    virtual void navigate(const std::string& address) = 0;
    /// Runs a script in the top-level document and does not wait for it.
    virtual void evaluate(const std::string& script) = 0;
    virtual std::string current_address() = 0;
};

/// For the main thread.
class WebEngine : public Interface {
public:
    /// Fills the window with a view, which must be destroyed before the window. An engine that starts asynchronously
    /// may run a message loop here until its script is registered, so this is not for use inside a view's event.
    /// If the event loop is told to quit meanwhile, it gives up.
    virtual Result<std::unique_ptr<WebView>> create_view(Window& window, const WebViewSettings& settings,
                                                         WebViewEvents events) = 0;

    /// The scheme and host under which this engine asks for built-in pages, with no slash at the end.
    virtual std::string builtin_origin() = 0;
    /// A JavaScript expression for a function that sends its text argument to `on_message`.
    virtual std::string message_function() = 0;

    /// Writes the profile to disk and stops the engine. The event loop has ended, and every view is destroyed.
    virtual void shut_down() = 0;
};

}  // namespace foyer

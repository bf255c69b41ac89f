/*
 * Sorts each requested address: load it in a window of the program, pass it to the system's
 * opener, or drop it. For a navigation the return value allows or cancels the load. A request for
 * a new window is always denied, and its address is sent to the panel, the main window or the
 * opener instead.
 */
#include "lib/navigation.h"

#include "foyer/extensions/opener.h"
#include "lib/dashboard.h"
#include "lib/window_events.h"
#include "panel/open_panel.h"
#include "panel/panel_state.h"

namespace kestrovin {

using namespace foyer;

namespace {

bool loads_in_place(const Url& url) {
    const auto& scheme = url.scheme();
    return is_dashboard_url(url) || scheme == BUILTIN_SCHEME || url.host() == BUILTIN_HOST || scheme == "blob" ||
           scheme == "data" || scheme == "about";
}

bool has_hand_over_scheme(const Url& url) {
    const auto& scheme = url.scheme();
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel" || scheme == "whatsapp";
}

void hand_over_or_drop(const AppHandle& app, const Url& url) {
    // An address with another scheme, such as file:, is dropped without a message.
    if (has_hand_over_scheme(url)) app.state<Opener>().open(url);
}

void load_in_main_window(const AppHandle& app, const Url& url) {
    if (const auto main = app.window(MAIN_WINDOW)) main->navigate(url);
}

}  // namespace

bool on_navigation(const AppHandle& app, const Url& url) {
    if (loads_in_place(url)) return true;
    hand_over_or_drop(app, url);
    return false;
}

NewWindowResponse on_main_new_window(const AppHandle& app, const Url& url) {
    // While the panel is switched off, its address falls through to the next branch and loads in
    // the main window like any dashboard page.
    if (is_panel_url(url) && get_panel_state(app)) {
        open_panel(app, std::nullopt);
    } else if (is_dashboard_url(url)) {
        load_in_main_window(app, url);
    } else {
        hand_over_or_drop(app, url);
    }
    return NewWindowResponse::Deny;
}

NewWindowResponse on_panel_new_window(const AppHandle& app, const Url& url) {
    if (!is_dashboard_url(url)) {
        hand_over_or_drop(app, url);
    } else if (!is_panel_url(url)) {
        // The panel's own address, asked for from the panel, reaches neither branch and is
        // ignored.
        load_in_main_window(app, url);
        focus_main_window(app);
    }
    return NewWindowResponse::Deny;
}

}  // namespace kestrovin

/*
 * Handles the closing of the two windows and brings the main one to the front. Closing the main
 * window goes ahead after a notice, and its destruction takes the panel with it. Closing the panel
 * only hides it.
 */
#include "lib/window_events.h"

#include "foyer/base/files.h"
#include "foyer/extensions/notification.h"
#include "lib/dashboard.h"

namespace kestrovin {

using namespace foyer;

namespace {

/// Tells the user, once, that closing the window stops the notifications.
void show_close_notice(const AppHandle& app) {
    const auto folder = app.app_data_folder();
    // Without a folder nothing can be remembered, so the notice is left out rather than shown at
    // every close.
    if (!folder) return;
    const auto marker = *folder / "close-notice-shown";
    if (std::error_code ignored; std::filesystem::exists(marker, ignored)) return;

    // Only the existence of this file counts, not its content. If it cannot be written, the notice
    // appears again at the next close.
    try_to_write_file(marker, "1");
    app.state<Notifications>().show("Kestrovin ditutup",
                                    "Notifikasi tugas dan chat berhenti sampai Kestrovin dibuka lagi. "
                                    "Perkecil jendela saja supaya tetap menerima notifikasi.");
}

}  // namespace

void on_window_event(const WebViewWindow& window, WindowEvent& event) {
    using enum WindowEvent::Kind;
    if (window.label() == MAIN_WINDOW && event.kind == CloseRequested) {
        show_close_notice(window.app());
    } else if (window.label() == MAIN_WINDOW && event.kind == Destroyed) {
        // A close request would only hide the panel and keep the process alive.
        if (const auto panel = window.app().window(PANEL_WINDOW)) panel->destroy();
    } else if (window.label() == PANEL_WINDOW && event.kind == CloseRequested) {
        // The window lives on with its page, so the next request finds it instead of building a
        // new one.
        event.keep_open = true;
        window.hide();
    }
}

void on_second_instance(const AppHandle& app, const std::vector<std::string>&, const std::string&) {
    focus_main_window(app);
}

void focus_main_window(const AppHandle& app) {
    const auto main = app.window(MAIN_WINDOW);
    if (!main) return;
    // The window may be minimised or hidden, and both are undone before it is given the focus.
    main->unminimise();
    main->show();
    main->set_focus();
}

}  // namespace kestrovin

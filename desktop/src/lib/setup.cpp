/*
 * Registers the updater and the notification grant, opens the main window on the dashboard or the
 * offline page, and last starts the update task. The extension and the grant come before the
 * window, so that they are in place when its first page loads. The update task needs the extension
 * too, and ends the program if it is not registered.
 */
#include "lib/setup.h"

#include "lib/build_settings.h"
#include "lib/dashboard.h"
#include "lib/native_info.h"
#include "lib/navigation.h"
#include "lib/update_flow.h"

namespace kestrovin {

using namespace foyer;

namespace {

constexpr std::string_view UPDATE_KEY_PLACEHOLDER = "REPLACE_WITH_UPDATER_PUBKEY";

/// The program's only grant: everything that a page can do natively is listed here.
struct NotificationGrant : Grant {
    // Three conditions narrow the grant: the page is under the dashboard's origin, it is not a
    // built-in page, and it is in the main window. The panel gets nothing, although it shows the
    // same origin.
    NotificationGrant()
        : Grant{
              .identifier = "dashboard-notifications",
              .remote_pages = {concat(dashboard_origin(), "/*")},
              .local_pages = false,
              .windows = {MAIN_WINDOW},
              .permissions = {"notification:allow-is-permission-granted", "notification:allow-request-permission",
                              "notification:allow-notify"},
          } {}
};

struct MainWindowSettings : WebViewWindowSettings {
    MainWindowSettings(const AppHandle& app, StartAddress start_address)
        : WebViewWindowSettings{
              .label = MAIN_WINDOW,
              .start_address = std::move(start_address),
              .window = {.title = "Kestrovin", .inner_size = {1280, 840}, .minimum_inner_size = {420, 560}},
              .user_agent = DESKTOP_USER_AGENT,
              .initialisation_scripts = {build_main_init_script(dashboard_origin(), build_native_info(app))},
              .on_navigation = kestrovin::on_navigation,
              .on_new_window = on_main_new_window,
          } {}
};

}  // namespace

Result<> setup(const AppHandle& app) {
    if (auto added = app.add_extension(std::make_unique<UpdaterExtension>()); !added) return added;
    app.add_grant(NotificationGrant{});

    // The probe ends before the window is built, so a slow host delays its appearance. Without a
    // window the setup fails and no update is looked for.
    const auto window = app.build_window(MainWindowSettings{app, probe_dashboard(app.network())});
    if (!window) return std::unexpected(window.error());

    // A configuration that still holds the placeholder has no update key, so the task is not
    // started.
    if (!embedded_config_document.contains(UPDATE_KEY_PLACEHOLDER)) spawn_update_task(app);
    return {};
}

}  // namespace kestrovin

/*
 * Carries out one request for the panel from start to finish. A request too soon after the last
 * accepted one is dropped. Otherwise it either hides the visible panel, or finds or builds the
 * window, docks and shows it, and stores any text for delivery. The steps share `PanelState`, and
 * each lock is released before the next step touches a window.
 */
#include "panel/panel_task.h"

#include "foyer/base/json.h"
#include "foyer/base/siphash.h"
#include "lib/dashboard.h"
#include "lib/navigation.h"
#include "panel/docking.h"
#include "panel/lookup_delivery.h"
#include "panel/panel_state.h"

namespace kestrovin {

using namespace foyer;

namespace {

constexpr std::chrono::milliseconds PANEL_REQUEST_DEBOUNCE{300};
constexpr int PANEL_HEIGHT = 800;
constexpr int PANEL_MIN_WIDTH = 340;
constexpr int PANEL_MIN_HEIGHT = 480;

/// What the panel's page finds as `window.__KV_PANEL__`.
using PanelInfo = Json;

// The script checks the origin itself, so a page from elsewhere in this window learns nothing from
// it. The page reads a null shortcut as none.
std::string build_panel_init_script(const PanelState& state) {
    const PanelInfo info{
        {"platform", PLATFORM_NAME},
        {"shell", SHELL_NAME},
        {"shortcut", state.shortcut_enabled ? Json("Ctrl+Shift+K") : Json(nullptr)},
    };
    return concat("(function(){ if (location.origin !== ", write_json(dashboard_origin()),
                  ") return; window.__KV_PANEL__ = ", write_json(info), "; })();");
}

// The window starts hidden, so that the task can dock it before it is seen.
struct PanelWindowSettings : WebViewWindowSettings {
    explicit PanelWindowSettings(const PanelState& state)
        : WebViewWindowSettings{
              .label = PANEL_WINDOW,
              .start_address = dashboard_page(PANEL_PATH),
              .window = {.title = "Panel front office",
                         .inner_size = {PANEL_WIDTH, PANEL_HEIGHT},
                         .minimum_inner_size = {PANEL_MIN_WIDTH, PANEL_MIN_HEIGHT},
                         .always_on_top = true},
              .visibility = Visibility::Hidden,
              .user_agent = DESKTOP_USER_AGENT,
              .initialisation_scripts = {build_panel_init_script(state)},
              .on_navigation = kestrovin::on_navigation,
              .on_new_window = on_panel_new_window,
              .on_page_load = on_panel_page_load,
          } {}
};

// Keeping a hash is enough to recognise a repeated text, without storing the text itself.
std::uint64_t lookup_hash(std::string_view text) { return siphash_1_3(concat(text, "\xFF")); }

bool passes_debounce(PanelState& state, System& system) {
    auto slot = state.last_request.lock();
    // If the lock cannot be had, the request goes through rather than being lost.
    if (!slot) return true;
    auto& last = *slot;
    const auto now = system.now();
    // Only an accepted request moves the time. Of requests at 0, 200 and 400 ms the second is
    // refused, and the third passes because it is measured from 0.
    if (last && now - *last < PANEL_REQUEST_DEBOUNCE) return false;
    last = now;
    return true;
}

bool panel_is_visible(const AppHandle& app) {
    const auto panel = app.window(PANEL_WINDOW);
    // A missing panel, or one whose visibility cannot be read, counts as hidden, so the request
    // shows it.
    return panel && panel->is_visible().value_or(false);
}

/// A request hides a visible panel unless it brings a new text.
bool decide_toggle(PanelState& state, bool visible, const std::optional<std::string>& text) {
    const auto hash = text ? std::optional{lookup_hash(*text)} : std::nullopt;
    auto last_hash = state.last_lookup_hash.lock();
    // With text "A" sent three times, the first shows the panel and stores the hash, the second
    // hides it and clears the hash, and the third shows it again. A different text while the panel
    // is visible replaces the hash and keeps it open. Without the lock, a request with text never
    // hides the panel.
    const bool toggle = visible && (!hash || (last_hash && *last_hash == hash));
    if (last_hash) *last_hash = toggle ? std::nullopt : hash;
    return toggle;
}

// No panel outlives the main window: one built in time is destroyed with it, and the shell builds nothing once the
// last window has gone.
Result<WebViewWindow> find_or_build_panel(const AppHandle& app, PanelState& state) {
    if (auto panel = app.window(PANEL_WINDOW)) return std::move(*panel);
    // Reset before the build, because the new page may finish loading at any moment after it. A
    // later reset could wipe out that signal and leave the text waiting.
    state.page_loaded = false;
    return app.build_window(PanelWindowSettings{state});
}

}  // namespace

void panel_task(const AppHandle& app, const std::optional<std::string>& text) {
    auto& state = app.state<PanelState>();
    if (!passes_debounce(state, app.system())) return;

    if (decide_toggle(state, panel_is_visible(app), text)) {
        // The panel may have gone since its visibility was read, so it is looked up again.
        if (const auto panel = app.window(PANEL_WINDOW)) panel->hide();
        return;
    }

    const auto panel = find_or_build_panel(app, state);
    if (!panel) {
        report(concat("[panel] could not open: ", panel.error().text));
        return;
    }
    dock_panel(app, *panel);
    panel->show();
    panel->unminimise();
    panel->set_focus();

    if (!text) return;
    // The text is stored before the delivery is tried. If the page is still loading it stays in
    // the slot, and the page-load handler delivers it. A newer text replaces one that still waits.
    if (auto slot = state.pending_lookup.lock()) *slot = PendingLookup{*text, app.system().now()};
    deliver_panel_lookup(*panel);
}

}  // namespace kestrovin

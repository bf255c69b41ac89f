/*
 * Finds the panel's state and recognises its page, with or without a trailing slash.
 */
#include "panel/panel_state.h"

#include "lib/dashboard.h"

namespace kestrovin {

using namespace foyer;

PanelState* get_panel_state(const AppHandle& app) { return app.find_state<PanelState>(); }

bool is_panel_url(const Url& url) { return is_dashboard_url(url) && strip_trailing(url.path(), "/") == PANEL_PATH; }

}  // namespace kestrovin

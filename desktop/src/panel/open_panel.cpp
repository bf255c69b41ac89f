/*
 * Turns a request for the panel into a task, provided that the panel is switched on.
 */
#include "panel/open_panel.h"

#include "panel/panel_state.h"
#include "panel/panel_task.h"

namespace kestrovin {

using namespace foyer;

void open_panel(const AppHandle& app, std::optional<std::string> text) {
    // The task has its own copy of the handle and owns the text, as it can outlive this call.
    if (get_panel_state(app)) app.spawn([app, text = std::move(text)] { panel_task(app, text); });
}

void on_panel_menu_event(const AppHandle& app, const MenuEvent& event) {
    if (event.identifier == "panel-front-office") open_panel(app, std::nullopt);
}

}  // namespace kestrovin

#pragma once

#include "foyer/shell/app_handle.h"

namespace kestrovin {

/// Shows or toggles the panel and hands it the look-up text, in a task of its own. Does nothing while the panel is
/// switched off.
void open_panel(const foyer::AppHandle& app, std::optional<std::string> text);

void on_panel_menu_event(const foyer::AppHandle& app, const foyer::MenuEvent& event);

}  // namespace kestrovin

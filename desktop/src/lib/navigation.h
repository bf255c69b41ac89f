#pragma once

#include "foyer/shell/web_view_window.h"

// The dashboard stays in its window, other sites go to the system, and no page gets a window of its own.
namespace kestrovin {

bool on_navigation(const foyer::AppHandle& app, const foyer::Url& url);
foyer::NewWindowResponse on_main_new_window(const foyer::AppHandle& app, const foyer::Url& url);
foyer::NewWindowResponse on_panel_new_window(const foyer::AppHandle& app, const foyer::Url& url);

}  // namespace kestrovin

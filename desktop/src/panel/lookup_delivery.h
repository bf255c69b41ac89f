#pragma once

#include "foyer/shell/web_view_window.h"

namespace kestrovin {

/// Hands pending look-up text to the panel page, at most once. While that page is not there and loaded, the text waits.
void deliver_panel_lookup(const foyer::WebViewWindow& panel);

void on_panel_page_load(const foyer::WebViewWindow& panel, foyer::PageLoad load);

}  // namespace kestrovin

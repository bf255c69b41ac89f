/*
 * Handlers for window events and for a second start of the program.
 */
#pragma once

#include "foyer/shell/web_view_window.h"

namespace kestrovin {

// The event is mutable because a close is refused through it.
void on_window_event(const foyer::WebViewWindow& window, foyer::WindowEvent& event);

void on_second_instance(const foyer::AppHandle& app, const std::vector<std::string>& arguments,
                        const std::string& working_directory);

void focus_main_window(const foyer::AppHandle& app);

}  // namespace kestrovin

#pragma once

#include "foyer/shell/web_view_window.h"

namespace kestrovin {

inline constexpr auto MAIN_WINDOW = "main";
inline constexpr auto PANEL_WINDOW = "panel";

inline constexpr auto DESKTOP_USER_AGENT =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/140.0.0.0 Safari/537.36 "
    "Edg/140.0.0.0 KestrovinApp/desktop";

/// The origin of `KV_ORIGIN`. A setting that has none is a fatal error.
std::string dashboard_origin();
std::string origin_of_setting(std::string_view setting);

bool is_dashboard_url(const foyer::Url& url);
foyer::Url dashboard_page(std::string_view path);

/// The dashboard if its host accepts a connection, else the offline page. Blocks for the name lookup and up to 2.5 s.
foyer::StartAddress probe_dashboard(foyer::Network& network);
bool accepts_connection(const foyer::Url& url, foyer::Network& network);

}  // namespace kestrovin

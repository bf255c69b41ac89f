#pragma once

#include <atomic>

#include "foyer/base/guarded.h"
#include "foyer/shell/app_handle.h"

namespace kestrovin {

inline constexpr std::string_view PANEL_PATH = "/app/panel-front-office";

struct PendingLookup {
    std::string text;
    foyer::Instant stored_at;
};

/// The panel is switched on by registering this state, which the shipped program does not do. No two of its locks are
/// ever held together, and none while waiting for the main thread.
struct PanelState {
    foyer::Guarded<std::optional<PendingLookup>> pending_lookup;
    /// Of the text with which the panel was last shown.
    foyer::Guarded<std::optional<std::uint64_t>> last_lookup_hash;
    foyer::Guarded<std::optional<foyer::Instant>> last_request;
    std::atomic<bool> page_loaded = false;
    /// Whether the page is told of a keyboard shortcut. The program registers none.
    const bool shortcut_enabled;

    explicit PanelState(bool shortcut_enabled) : shortcut_enabled(shortcut_enabled) {}
};

/// Null while the panel is switched off.
PanelState* get_panel_state(const foyer::AppHandle& app);

bool is_panel_url(const foyer::Url& url);

}  // namespace kestrovin

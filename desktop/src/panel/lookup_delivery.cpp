/*
 * Delivers a waiting text to the panel's page by running a script in it. The panel task and the
 * page-load handler both call in, and the first to find the page ready takes the text, so the
 * other finds none.
 */
#include "panel/lookup_delivery.h"

#include "foyer/base/json.h"
#include "panel/panel_state.h"

namespace kestrovin {

using namespace foyer;

namespace {

constexpr std::chrono::seconds PENDING_LOOKUP_MAX_AGE{60};

}  // namespace

void deliver_panel_lookup(const WebViewWindow& panel) {
    auto& state = panel.app().state<PanelState>();
    if (!state.page_loaded) return;
    if (const auto url = panel.current_url(); !url || !is_panel_url(*url)) return;

    const auto lookup = state.pending_lookup.take();
    // Taking comes before the age check, so a text older than 60 seconds is discarded, not kept.
    if (!lookup || panel.app().system().now() - lookup->stored_at > PENDING_LOOKUP_MAX_AGE) return;
    // The variable is set before the event, so a listener can already read it.
    panel.evaluate(concat("window.__KV_PANEL_PENDING__={text:", write_json(lookup->text),
                          ",at:Date.now()};window.dispatchEvent(new CustomEvent('kv-panel-lookup'));"));
}

void on_panel_page_load(const WebViewWindow& panel, PageLoad load) {
    panel.app().state<PanelState>().page_loaded = load == PageLoad::Finished;
    if (load == PageLoad::Finished) deliver_panel_lookup(panel);
}

}  // namespace kestrovin

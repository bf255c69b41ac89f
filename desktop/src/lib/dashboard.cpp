/*
 * Reduces the build's address setting to one origin, and decides from it which pages belong to the
 * dashboard and where the program starts. Page addresses are that origin with a path appended. The
 * probe at the start only tries a connection and loads no page.
 */
#include "lib/dashboard.h"

#include "lib/build_settings.h"

namespace kestrovin {

using namespace foyer;

namespace {

constexpr std::chrono::milliseconds PROBE_LIMIT{2500};

}  // namespace

std::string origin_of_setting(std::string_view setting) {
    const auto url = Url::parse(setting);
    // Every data: and file: page has the origin "null" too, and would pass for the dashboard.
    if (url && url->origin() != "null") return url->origin();
    fatal("KV_ORIGIN must be a full URL such as ", default_origin, ": ", url ? "opaque origin" : url.error().text);
}

std::string dashboard_origin() { return origin_of_setting(KV_ORIGIN); }

// Compares whole origins: the same host under another scheme or port is not the dashboard.
bool is_dashboard_url(const Url& url) { return url.origin() == dashboard_origin(); }

Url dashboard_page(std::string_view path) {
    auto url = Url::parse(concat(dashboard_origin(), path));
    if (!url) fatal("origin is valid: ", url.error().text);
    return std::move(*url);
}

bool accepts_connection(const Url& url, Network& network) {
    const auto& host = url.host();
    if (!host) return false;
    // A URL with neither a port nor a known default is tried on 443.
    const auto port = url.port_or_default().value_or(443);
    const auto literal = parse_ip_literal(*host);
    const auto addresses = literal ? std::vector{SocketAddress{*literal, port}} : network.resolve(*host, port);
    // Only the first address is tried, so a host counts as offline if that one does not answer in
    // time, even when it has others.
    return !addresses.empty() && network.connect_with_timeout(addresses.front(), PROBE_LIMIT);
}

StartAddress probe_dashboard(Network& network) {
    auto start_page = dashboard_page("/app");
    if (accepts_connection(start_page, network)) return start_page;
    return BuiltinPath{"index.html"};
}

}  // namespace kestrovin

#pragma once

#include "foyer/base/url.h"
#include "foyer/platform/system.h"

namespace foyer {

/// Whether NO_PROXY exempts the address's host from every proxy.
bool is_exempt_from_proxies(const Url& url, System& system);

/// The proxy that HTTPS_PROXY, HTTP_PROXY or ALL_PROXY names for the address. WinHTTP reads none of them itself.
std::optional<Url> proxy_from_environment(const Url& url, System& system);

}  // namespace foyer

#include "foyer/platform/windows/proxy.h"

#include <algorithm>

namespace foyer {

bool is_exempt_from_proxies(const Url& url, System& system) {
    const auto host = url.host().value_or("");
    const auto exemptions = ascii_lowercase(system.environment_variable("no_proxy").value_or(""));
    return std::ranges::any_of(split(exemptions, ", "), [&](std::string_view entry) {
        const auto domain = strip_leading(entry, "*.");
        return entry == "*" || (!domain.empty() && (host == domain || host == concat("[", domain, "]") ||
                                                    host.ends_with(concat(".", domain))));
    });
}

std::optional<Url> proxy_from_environment(const Url& url, System& system) {
    auto setting = system.environment_variable(concat(url.scheme(), "_proxy"));
    if (!setting) setting = system.environment_variable("all_proxy");
    if (!setting) return std::nullopt;

    auto proxy = Url::parse(setting->contains("://") ? *setting : concat("http://", *setting));
    if (!proxy || proxy->scheme() != "http") return std::nullopt;  // WinHTTP speaks to no other kind.
    return std::move(*proxy);
}

}  // namespace foyer

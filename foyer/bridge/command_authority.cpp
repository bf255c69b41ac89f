#include "foyer/bridge/command_authority.h"

#include <algorithm>

namespace foyer {
namespace {

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::ranges::find(list, item) != list.end();
}

Result<std::string> origin_of_pattern(const std::string& pattern) {
    const auto url = Url::parse(pattern);
    if (!url || url->text() != concat(url->origin(), "/*")) return failure("invalid URL pattern '", pattern, "'");
    return url->origin();
}

}  // namespace

Result<> CommandAuthority::add_grant(const Grant& grant) {
    ResolvedGrant resolved{{}, grant.local_pages, grant.windows, {}};
    for (const auto& permission : grant.permissions) {
        if (!is_permission_identifier(permission)) return failure("invalid permission identifier '", permission, "'");
        auto rule = resolve_permission(m_catalogue, permission);
        if (!rule) return std::unexpected(rule.error());
        resolved.rules.push_back(std::move(*rule));
    }
    for (const auto& pattern : grant.remote_pages) {
        auto origin = origin_of_pattern(pattern);
        if (!origin) return std::unexpected(origin.error());
        resolved.origins.push_back(std::move(*origin));
    }
    m_grants.push_back(std::move(resolved));
    return {};
}

bool CommandAuthority::admits(const Caller& caller, std::string_view command) const {
    bool allowed = false;
    for (const auto& grant : m_grants) {
        if (!grant.covers(caller)) continue;
        for (const auto& rule : grant.rules) {
            if (contains(rule.denied_commands, command)) return false;
            allowed = allowed || contains(rule.allowed_commands, command);
        }
    }
    return allowed;
}

bool CommandAuthority::ResolvedGrant::covers(const Caller& caller) const {
    if (!contains(windows, caller.window)) return false;
    if (caller.is_local_page) return local_pages;
    // A blob URL borrows an origin, but has neither its scheme nor its host.
    return caller.page.host() && contains(origins, caller.page.origin());
}

}  // namespace foyer

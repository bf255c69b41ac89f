#pragma once

#include "foyer/base/url.h"
#include "foyer/bridge/permission_catalogue.h"

namespace foyer {

/// Opens commands to some pages in some windows.
struct Grant {
    std::string identifier;
    /// Each is an origin followed by "/*", and covers every address with that scheme, host and port.
    std::vector<std::string> remote_pages{};
    /// Whether the program's built-in pages are covered.
    bool local_pages = true;
    std::vector<std::string> windows{};
    std::vector<std::string> permissions{};
};

/// Who sent a command, as the shell and the web engine know it.
struct Caller {
    std::string window;
    Url page;
    bool is_local_page = false;
};

/// The record of what pages may call. It starts with no grant, and so refuses everything.
class CommandAuthority {
public:
    explicit CommandAuthority(PermissionCatalogue catalogue) : m_catalogue(std::move(catalogue)) {}

    /// Adds the grant whole or not at all.
    Result<> add_grant(const Grant& grant);

    /// Whether a grant that covers the caller allows the command, and none that covers it denies it.
    bool admits(const Caller& caller, std::string_view command) const;

private:
    struct ResolvedGrant {
        std::vector<std::string> origins;
        bool local_pages;
        std::vector<std::string> windows;
        std::vector<PermissionRule> rules;

        bool covers(const Caller& caller) const;
    };

    PermissionCatalogue m_catalogue;
    std::vector<ResolvedGrant> m_grants;
};

}  // namespace foyer

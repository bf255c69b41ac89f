#pragma once

#include <map>
#include <vector>

#include "foyer/base/json.h"
#include "foyer/base/result.h"

namespace foyer {

struct PermissionRule {
    std::vector<std::string> allowed_commands{};
    std::vector<std::string> denied_commands{};
    std::vector<Json> allowed_scope{};
};

/// Members are names in the same manifest, or qualified names in another.
struct PermissionGroup {
    std::vector<std::string> members;
};

struct ExtensionPermissions {
    PermissionGroup default_set;
    std::map<std::string, PermissionGroup, std::less<>> named_sets;
    std::map<std::string, PermissionRule, std::less<>> rules;
};

using PermissionCatalogue = std::map<std::string, ExtensionPermissions, std::less<>>;

/// The commands of each manifest, as JSON. The catalogue and the page scripts both derive from it.
std::string_view command_table();

PermissionCatalogue build_permission_catalogue();

/// The name under which a page sends a manifest's command.
std::string qualified_command(std::string_view manifest, std::string_view command);

/// Whether the text has the form of "notification:allow-notify".
bool is_permission_identifier(std::string_view identifier);

/// All the rules that a permission stands for, as one rule with qualified commands.
Result<PermissionRule> resolve_permission(const PermissionCatalogue& catalogue, std::string_view identifier);

}  // namespace foyer

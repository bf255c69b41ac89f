#include "foyer/bridge/permission_catalogue.h"

#include <algorithm>

namespace foyer {
namespace {

std::vector<std::string_view> words(const Json& entry, const char* key) {
    if (!entry.contains(key)) return {};
    return split(entry[key].get_ref<const std::string&>(), " ");
}

ExtensionPermissions manifest_from(const Json& entry) {
    ExtensionPermissions manifest;
    auto& defaults = manifest.default_set.members;
    const auto add_rules = [&](std::string_view command) {
        const auto name = replace_all(command, "_", "-");
        manifest.rules[concat("allow-", name)].allowed_commands.emplace_back(command);
        manifest.rules[concat("deny-", name)].denied_commands.emplace_back(command);
        return concat("allow-", name);
    };

    for (const auto command : words(entry, "default")) defaults.push_back(add_rules(command));
    for (const auto command : words(entry, "others")) add_rules(command);
    for (const auto name : words(entry, "modules")) defaults.push_back(concat("core:", name, ":default"));
    if (const auto patterns = words(entry, "default_urls"); !patterns.empty()) {
        auto& rule = manifest.rules[defaults.emplace_back("allow-default-urls")];
        for (const auto pattern : patterns) rule.allowed_scope.push_back({{"url", pattern}});
    }
    return manifest;
}

/// Adds what `identifier` stands for to `resolved`. A name without a manifest is looked up in `manifest_name`.
Result<> collect(const PermissionCatalogue& catalogue, std::string_view manifest_name, std::string_view identifier,
                 PermissionRule& resolved) {
    const auto colon = identifier.rfind(':');
    if (colon != std::string_view::npos) manifest_name = identifier.substr(0, colon);
    const auto name = identifier.substr(colon + 1);

    const auto found = catalogue.find(manifest_name);
    if (found == catalogue.end()) {
        std::vector<std::string> available;
        for (const auto& entry : catalogue) available.push_back(entry.first);
        return failure("unknown permission manifest ", manifest_name, ", expected one of: ", join(available, ", "));
    }
    const auto& manifest = found->second;

    if (const auto set = manifest.named_sets.find(name); name == "default" || set != manifest.named_sets.end()) {
        for (const auto& member : (name == "default" ? manifest.default_set : set->second).members) {
            if (auto collected = collect(catalogue, manifest_name, member, resolved); !collected) return collected;
        }
        return {};
    }

    const auto rule = manifest.rules.find(name);
    if (rule == manifest.rules.end()) return failure("manifest ", manifest_name, " has no permission ", name);
    const auto qualify = [&](const std::string& command) { return qualified_command(manifest_name, command); };
    std::ranges::transform(rule->second.allowed_commands, std::back_inserter(resolved.allowed_commands), qualify);
    std::ranges::transform(rule->second.denied_commands, std::back_inserter(resolved.denied_commands), qualify);
    std::ranges::copy(rule->second.allowed_scope, std::back_inserter(resolved.allowed_scope));
    return {};
}

}  // namespace

std::string_view command_table() {
    return
#include "commands.json.inc"
        ;
}

PermissionCatalogue build_permission_catalogue() {
    PermissionCatalogue catalogue;
    const auto table = Json::parse(command_table());
    for (const auto& [name, entry] : table.items()) catalogue.emplace(name, manifest_from(entry));
    return catalogue;
}

std::string qualified_command(std::string_view manifest, std::string_view command) {
    return concat("plugin:", manifest, "|", command);
}

bool is_permission_identifier(std::string_view identifier) {
    const auto names = split(identifier, ":");
    return names.size() <= (identifier.starts_with("core:") ? 3 : 2) && std::ranges::all_of(names, [](auto name) {
               return !name.empty() && std::ranges::all_of(name, is_letter_digit_or_hyphen);
           });
}

Result<PermissionRule> resolve_permission(const PermissionCatalogue& catalogue, std::string_view identifier) {
    PermissionRule resolved;
    const auto collected = collect(catalogue, "(the program's own)", identifier, resolved);
    if (!collected) return std::unexpected(collected.error());
    return resolved;
}

}  // namespace foyer

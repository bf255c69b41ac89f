#include "foyer/updater/settings.h"

#include <algorithm>

#include "foyer/updater/json_reading.h"

namespace foyer {
namespace {

/// "allowDowngrades" gives "allow-downgrades".
std::string with_hyphens(std::string_view key) {
    std::string spelled;
    for (const char c : key) spelled += c >= 'A' && c <= 'Z' ? std::string{'-', c} : std::string{c};
    return ascii_lowercase(spelled);
}

/// Reads a key in either of its spellings. An absent key leaves the target as it is.
template <class Target, class Read>
Result<> read_key(const Json& object, const std::string& key, Target& target, Read read) {
    const auto usual = object.find(key);
    const auto other = object.find(with_hyphens(key));
    if (usual != object.end() && other != object.end() && usual != other) return duplicate_field(key);
    const auto found = usual != object.end() ? usual : other;
    return found == object.end() ? Result<>{} : store(target, read(*found));
}

Result<bool> read_switch(const Json& value) {
    if (!value.is_boolean()) return wrong_type(value, "a boolean");
    return value.get<bool>();
}

template <class Item, Result<Item> read_item(const Json&)>
Result<std::vector<Item>> read_list(const Json& value) {
    if (!value.is_array()) return wrong_type(value, "an array");
    std::vector<Item> list;
    for (const auto& element : value) {
        auto item = read_item(element);
        if (!item) return std::unexpected(item.error());
        list.push_back(std::move(*item));
    }
    return list;
}

Result<InstallMode> read_install_mode(const Json& value) {
    if (value == "basicUi") return InstallMode::BasicUi;
    if (value == "quiet") return InstallMode::Quiet;
    if (value == "passive") return InstallMode::Passive;
    return failure("unknown install mode ", write_json(value), ", expected `basicUi`, `quiet` or `passive`");
}

}  // namespace

Result<UpdaterSettings> read_updater_settings(const Json& section) {
    if (!section.is_object()) return wrong_type(section, "an object");
    const auto windows = section.value("windows", Json{});
    if (!windows.is_object() && !windows.is_null()) return wrong_type(windows, "an object");

    UpdaterSettings settings;
    const auto read_flag = [&](const std::string& key, bool& flag) {
        return read_key(section, key, flag, read_switch);
    };
    for (const auto& outcome : {
             read_key(section, "endpoints", settings.endpoints, read_list<Url, read_url>),
             read_key(section, "pubkey", settings.pubkey, read_text),
             read_flag("dangerousInsecureTransportProtocol", settings.dangerous_insecure_transport_protocol),
             read_flag("dangerousAcceptInvalidCerts", settings.dangerous_accept_invalid_certs),
             read_flag("dangerousAcceptInvalidHostnames", settings.dangerous_accept_invalid_hostnames),
             read_flag("allowDowngrades", settings.allow_downgrades),
             read_flag("requireSignedVersion", settings.require_signed_version),
             read_key(windows, "installMode", settings.install_mode, read_install_mode),
             read_key(windows, "installerArgs", settings.installer_args, read_list<std::string, read_text>),
         }) {
        if (!outcome) return std::unexpected(outcome.error());
    }
    if (!section.contains("pubkey")) return missing_field("pubkey");

    const auto is_secure = [](const Url& endpoint) { return endpoint.scheme() == "https"; };
    if (!settings.dangerous_insecure_transport_protocol && !std::ranges::all_of(settings.endpoints, is_secure)) {
        return failure("The configured updater endpoint must use a secure protocol like `https`.");
    }
    return settings;
}

}  // namespace foyer

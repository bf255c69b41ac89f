#pragma once

#include <vector>

#include "foyer/base/json.h"
#include "foyer/base/url.h"

namespace foyer {

enum class InstallMode { BasicUi, Quiet, Passive };

/// The "updater" section of the configuration.
struct UpdaterSettings {
    std::vector<Url> endpoints;
    std::string pubkey;
    bool dangerous_insecure_transport_protocol = false;
    bool dangerous_accept_invalid_certs = false;
    bool dangerous_accept_invalid_hostnames = false;
    bool allow_downgrades = false;
    bool require_signed_version = false;
    InstallMode install_mode = InstallMode::Passive;
    std::vector<std::string> installer_args;
};

Result<UpdaterSettings> read_updater_settings(const Json& section);

}  // namespace foyer

#include "foyer/updater/download.h"

#include "foyer/updater/fetch.h"
#include "foyer/updater/signature.h"

namespace foyer {

Result<std::string> download_update(const AvailableUpdate& update, Network& network, std::size_t size_limit) {
    auto response = fetch(network, {update.download_url, update.headers}, "application/octet-stream", size_limit);
    if (!response) return std::unexpected(response.error().describe());
    if (!response->succeeded()) {
        return failure("`Download request failed with status: ", describe_status(response->status), "`");
    }

    auto& package = response->body;
    if (const auto verified = verify_update_signature(update, package); !verified) {
        return std::unexpected(verified.error());
    }
    return std::move(package);
}

}  // namespace foyer

/*
 * Declares the Network for Linux, whose methods block the calling thread until they have an answer
 * and keep nothing between calls.
 */
#pragma once

#include "foyer/platform/network.h"

namespace foyer {

class LinuxNetwork final : public Network {
public:
    std::vector<SocketAddress> resolve(const std::string& host, std::uint16_t port) override;
    Result<> connect_with_timeout(const SocketAddress& address, std::chrono::milliseconds limit) override;
    std::expected<void, HttpFailure> get(const HttpRequest& request, const HttpReceiver& receiver) override;
};

}  // namespace foyer

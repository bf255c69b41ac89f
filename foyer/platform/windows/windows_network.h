/*
 * Declares the Windows implementation of the network interface: looking up a host, testing a
 * connection within a time limit and making an HTTP request.
 */
#pragma once

#include "foyer/platform/network.h"
#include "foyer/platform/system.h"

namespace foyer {

class WindowsNetwork final : public Network {
public:
    explicit WindowsNetwork(System& system) : m_system(system) {}

    std::vector<SocketAddress> resolve(const std::string& host, std::uint16_t port) override;
    Result<> connect_with_timeout(const SocketAddress& address, std::chrono::milliseconds limit) override;
    std::expected<void, HttpFailure> get(const HttpRequest& request, const HttpReceiver& receiver) override;

private:
    // Held by reference, so it must outlive this object.
    System& m_system;
};

}  // namespace foyer

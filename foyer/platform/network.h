#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "foyer/base/host.h"
#include "foyer/base/url.h"
#include "foyer/platform/interface.h"

namespace foyer {

struct SocketAddress {
    IpAddress ip;
    std::uint16_t port = 0;
    std::uint32_t flow_information = 0;  // IPv6 only
    std::uint32_t scope_id = 0;          // IPv6 only

    bool operator==(const SocketAddress&) const = default;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    Url url;
    HttpHeaders headers{};
    bool accept_invalid_certificates = false;
    bool accept_invalid_host_names = false;
    /// How long the server may say nothing. Without it the wait is endless.
    std::optional<std::chrono::seconds> silence_limit{};
};

struct HttpHead {
    int status = 0;
    std::optional<std::string> location;
};

/// Either function ends the exchange by answering false, which is no failure.
struct HttpReceiver {
    std::function<bool(const HttpHead&)> on_head;
    std::function<bool(std::string_view)> on_body_chunk;
};

enum class HttpFailure { NoClient, NoResponse, Silence, BrokenBody };

/// Every call blocks. Any thread may call it.
class Network : public Interface {
public:
    /// The resolver's answers for a stream socket, in its order. Empty if the name does not resolve.
    virtual std::vector<SocketAddress> resolve(const std::string& host, std::uint16_t port) = 0;
    /// Opens a TCP connection, past any proxy, and closes it again unused.
    virtual Result<> connect_with_timeout(const SocketAddress& address, std::chrono::milliseconds limit) = 0;
    /// One HTTP/1.1 GET with a client of its own. It follows no redirect, and neither offers nor undoes compression.
    virtual std::expected<void, HttpFailure> get(const HttpRequest& request, const HttpReceiver& receiver) = 0;
};

}  // namespace foyer

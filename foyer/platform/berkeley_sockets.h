/*
 * Translates addresses between the program's own form and the structures of the socket calls.
 * NativeSocketAddress goes towards the system, for calls that take a sockaddr pointer with a
 * length, and ask_resolver comes back from it, turning getaddrinfo's linked list into
 * SocketAddress values. The port is swapped into network byte order on the way out, while the
 * address bytes cross unchanged both ways.
 */
#pragma once

// What Winsock and POSIX sockets have in common. Include the system's socket headers before this one.

#include <bit>
#include <cstring>
#include <memory>

#include "foyer/platform/network.h"

namespace foyer {

class NativeSocketAddress {
public:
    explicit NativeSocketAddress(const SocketAddress& address) {
        if (const auto* ip = std::get_if<Ipv4Address>(&address.ip)) {
            sockaddr_in native{};
            native.sin_family = AF_INET;
            native.sin_port = htons(address.port);
            // The bytes of an in_addr are already in network order, so they are copied as they
            // stand and not swapped like the port.
            native.sin_addr = std::bit_cast<in_addr>(*ip);
            store(native);
        } else {
            sockaddr_in6 native{};
            native.sin6_family = AF_INET6;
            native.sin6_port = htons(address.port);
            native.sin6_flowinfo = address.flow_information;
            native.sin6_addr = std::bit_cast<in6_addr>(std::get<Ipv6Address>(address.ip));
            native.sin6_scope_id = address.scope_id;
            store(native);
        }
    }

    int family() const { return m_storage.ss_family; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&m_storage); }
    socklen_t size() const { return m_size; }

private:
    template <class Native>
    void store(const Native& native) {
        std::memcpy(&m_storage, &native, sizeof native);
        // The calls want the length of the family's own structure, not that of the larger storage
        // around it.
        m_size = sizeof native;
    }

    sockaddr_storage m_storage{};
    socklen_t m_size = 0;
};

inline std::vector<SocketAddress> ask_resolver(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    // Without a socket type, getaddrinfo would list the same address once for each type, such as
    // stream and datagram.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answers = nullptr;
    // No service is passed, so the answers carry no port and the caller's is put in below. A
    // failed lookup gives an empty list.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &answers) != 0) return {};
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner{answers, freeaddrinfo};

    std::vector<SocketAddress> addresses;
    for (const auto* answer = answers; answer; answer = answer->ai_next) {
        if (answer->ai_family == AF_INET) {
            const auto* native = reinterpret_cast<const sockaddr_in*>(answer->ai_addr);
            addresses.push_back({std::bit_cast<Ipv4Address>(native->sin_addr), port});
        } else if (answer->ai_family == AF_INET6) {
            const auto* native = reinterpret_cast<const sockaddr_in6*>(answer->ai_addr);
            addresses.push_back(
                {std::bit_cast<Ipv6Address>(native->sin6_addr), port, native->sin6_flowinfo, native->sin6_scope_id});
        }
    }
    return addresses;
}

}  // namespace foyer

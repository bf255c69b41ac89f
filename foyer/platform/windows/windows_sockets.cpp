/*
 * Looks up addresses and tests whether one accepts a TCP connection in time. Both methods start
 * Winsock before anything else. The test begins to connect without blocking, lets select wait for
 * the outcome and closes the socket on return, so the caller learns only whether it worked.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <utility>

#include "foyer/platform/berkeley_sockets.h"
#include "foyer/platform/windows/win32.h"
#include "foyer/platform/windows/windows_network.h"

namespace foyer {
namespace {

/// If this fails, so does every socket call after it.
void start_winsock_once() {
    static WSADATA details;
    [[maybe_unused]] static const int result = WSAStartup(MAKEWORD(2, 2), &details);
}

std::unexpected<Error> socket_failure() { return os_failure(WSAGetLastError()); }

enum class SocketMode : u_long { Blocking = 0, NonBlocking = 1 };

bool set_mode(SOCKET socket, SocketMode mode) {
    auto value = std::to_underlying(mode);
    return ioctlsocket(socket, FIONBIO, &value) == 0;
}

Result<> wait_for_connection(SOCKET socket, std::chrono::microseconds limit) {
    // On Windows an fd_set is a count followed by an array of sockets, so this is a set of one.
    fd_set writable{1, {socket}};
    // Winsock reports a refused connection here, not in the writable set.
    fd_set failed{1, {socket}};
    // A limit of 2,500 ms arrives as 2,500,000 microseconds and becomes 2 seconds and 500,000
    // microseconds.
    timeval time{static_cast<long>(limit.count() / 1'000'000), static_cast<long>(limit.count() % 1'000'000)};
    const int ready = select(0, nullptr, &writable, &failed, &time);
    if (ready == SOCKET_ERROR) return socket_failure();
    if (ready == 0) return os_failure(WSAETIMEDOUT);
    if (FD_ISSET(socket, &writable)) return {};

    int error = 0;
    int size = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0) return socket_failure();
    if (error != 0) return os_failure(error);
    return {};
}

}  // namespace

std::vector<SocketAddress> WindowsNetwork::resolve(const std::string& host, std::uint16_t port) {
    start_winsock_once();
    return ask_resolver(host, port);
}

Result<> WindowsNetwork::connect_with_timeout(const SocketAddress& address, std::chrono::milliseconds limit) {
    start_winsock_once();
    const NativeSocketAddress native{address};
    const SOCKET socket =
        WSASocketW(native.family(), SOCK_STREAM, 0, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) return socket_failure();
    const auto close = [](const SOCKET* owned) { closesocket(*owned); };
    const std::unique_ptr<const SOCKET, decltype(close)> owner{&socket};

    if (!set_mode(socket, SocketMode::NonBlocking)) return socket_failure();
    // The error is fetched at once, because the next socket call may replace it.
    const int error = connect(socket, native.get(), native.size()) == 0 ? 0 : WSAGetLastError();
    if (!set_mode(socket, SocketMode::Blocking)) return socket_failure();

    if (error == 0) return {};
    // WSAEWOULDBLOCK only says that the attempt is still under way.
    if (error != WSAEWOULDBLOCK) return os_failure(error);
    return wait_for_connection(socket, limit);
}

}  // namespace foyer

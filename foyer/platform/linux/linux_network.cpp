/*
 * Looks up names, tests whether an address accepts connections, and fetches over HTTP with
 * libcurl. A fetch runs wholly on the calling thread: get sets up a client, and while
 * curl_easy_perform runs, the library calls back into Exchange, which passes the receiver one head
 * and then the body in chunks. The receiver can end the transfer at any of these calls, and get
 * counts that as success. Redirects are not followed but reported through the head's location.
 */
#include "foyer/platform/linux/linux_network.h"

#include <curl/curl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "foyer/platform/berkeley_sockets.h"
#include "foyer/platform/linux/posix.h"

namespace foyer {
namespace {

/// For a response's head and trailers together, all of which the library keeps.
constexpr std::size_t HEADER_SIZE_LIMIT = std::size_t{256} << 10;

/// Hands what the library reads to the receiver.
struct Exchange {
    CURL* client;
    const HttpReceiver& receiver;
    // Runs on over interim heads, the final head, trailers and a second attempt, so all of them
    // share the one limit.
    std::size_t header_size = 0;
    bool has_head = false;
    bool ended_by_receiver = false;

    // Called for each header line, line end included. The library always passes 1 as the unnamed
    // size, so the next argument is the length in bytes.
    static std::size_t on_header_line(char* data, std::size_t, std::size_t size, Exchange* self) {
        self->header_size += size;
        if (self->header_size > HEADER_SIZE_LIMIT) return CURL_WRITEFUNC_ERROR;

        long status = 0;
        curl_easy_getinfo(self->client, CURLINFO_RESPONSE_CODE, &status);
        const bool is_blank = strip_trailing({data, size}, "\r\n").empty();
        // The head is complete at its blank line. Statuses below 200 are interim, such as 100
        // before the real answer, and has_head keeps trailers from being reported as a second
        // head.
        if (!is_blank || status < 200 || self->has_head) return size;

        HttpHead head{static_cast<int>(status), std::nullopt};
        if (curl_header* location = nullptr;
            curl_easy_header(self->client, "Location", 0, CURLH_HEADER, -1, &location) == CURLHE_OK) {
            head.location = location->value;
        }
        self->has_head = true;
        // The library reports a stop asked for by the receiver as a write error like any other, so
        // this flag is what lets get tell them apart.
        self->ended_by_receiver = !self->receiver.on_head(head);
        return self->ended_by_receiver ? CURL_WRITEFUNC_ERROR : size;
    }

    static std::size_t on_body_chunk(char* data, std::size_t, std::size_t size, Exchange* self) {
        self->ended_by_receiver = !self->receiver.on_body_chunk({data, size});
        return self->ended_by_receiver ? CURL_WRITEFUNC_ERROR : size;
    }
};

void configure(CURL* client, const HttpRequest& request) {
    // The library copies string options, so the temporary text may go at the end of this line.
    curl_easy_setopt(client, CURLOPT_URL, request.url.text().c_str());
    curl_easy_setopt(client, CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
    // Keeps the library from using signals for its timeouts, which would affect the whole process
    // and not just this thread.
    curl_easy_setopt(client, CURLOPT_NOSIGNAL, 1L);
    // Otherwise a proxy's reply to CONNECT would reach on_header_line, and its 200 would pass for
    // the server's head.
    curl_easy_setopt(client, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(client, CURLOPT_SSL_VERIFYPEER, request.accept_invalid_certificates ? 0L : 1L);
    // Accepting invalid certificates drops the name check as well, while accepting invalid host
    // names leaves the certificate chain checked. The value 2 demands a matching name.
    curl_easy_setopt(client, CURLOPT_SSL_VERIFYHOST,
                     request.accept_invalid_certificates || request.accept_invalid_host_names ? 0L : 2L);
    if (const char* authorities = std::getenv("SSL_CERT_FILE")) curl_easy_setopt(client, CURLOPT_CAINFO, authorities);
    if (request.silence_limit) {
        const long seconds = request.silence_limit->count();
        curl_easy_setopt(client, CURLOPT_CONNECTTIMEOUT, seconds);
        // With 30 seconds, a transfer ends after staying below one byte per second for that long.
        // A slow download that keeps moving has no limit on its total time.
        curl_easy_setopt(client, CURLOPT_LOW_SPEED_TIME, seconds);
        curl_easy_setopt(client, CURLOPT_LOW_SPEED_LIMIT, 1L);
    }
}

}  // namespace

std::vector<SocketAddress> LinuxNetwork::resolve(const std::string& host, std::uint16_t port) {
    return ask_resolver(host, port);
}

// Only finds out whether a connection can be made: the socket closes on return. It is
// non-blocking, so connect normally reports EINPROGRESS and poll does the waiting.
Result<> LinuxNetwork::connect_with_timeout(const SocketAddress& address, std::chrono::milliseconds limit) {
    const NativeSocketAddress native{address};
    const FileDescriptor connection{socket(native.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    if (!connection) return os_failure();
    if (connect(connection.get(), native.get(), native.size()) == 0) return {};
    if (errno != EINPROGRESS) return os_failure();

    pollfd wanted{connection.get(), POLLOUT, 0};
    const auto ready = TEMP_FAILURE_RETRY(poll(&wanted, 1, static_cast<int>(limit.count())));
    // Running out of time gives zero and leaves errno unset, so the error is named here.
    if (ready <= 0) return os_failure(ready == 0 ? ETIMEDOUT : errno);

    // A refused connection is writable too.
    int error = 0;
    socklen_t size = sizeof error;
    // Fetches how the attempt ended. That arrives in error and not in errno, which speaks only for
    // getsockopt itself.
    if (getsockopt(connection.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) return os_failure();
    if (error != 0) return os_failure(error);
    return {};
}

std::expected<void, HttpFailure> LinuxNetwork::get(const HttpRequest& request, const HttpReceiver& receiver) {
    // The list and the error buffer are declared before the client, so they outlive it, as the
    // library holds pointers to both.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers{nullptr, curl_slist_free_all};
    for (const auto& [name, value] : request.headers) {
        // Appending returns the head of the list, usually the same pointer. Without the release,
        // reset would free the list it is about to keep.
        headers.reset(curl_slist_append(headers.release(), concat(name, ": ", value).c_str()));
    }
    std::array<char, CURL_ERROR_SIZE> reason{};
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> client{curl_easy_init(), curl_easy_cleanup};
    if (!client) return std::unexpected(HttpFailure::NoClient);

    Exchange exchange{client.get(), receiver};
    configure(client.get(), request);
    curl_easy_setopt(client.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(client.get(), CURLOPT_HEADERFUNCTION, Exchange::on_header_line);
    curl_easy_setopt(client.get(), CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(client.get(), CURLOPT_WRITEFUNCTION, Exchange::on_body_chunk);
    curl_easy_setopt(client.get(), CURLOPT_WRITEDATA, &exchange);

    curl_easy_setopt(client.get(), CURLOPT_ERRORBUFFER, reason.data());
    auto result = curl_easy_perform(client.get());
    if (result == CURLE_WEIRD_SERVER_REPLY && std::string_view{reason.data()}.contains("Content-Length")) {
        // The library turns down a length that is no number. Without one, the body ends with the connection.
        curl_easy_setopt(client.get(), CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
        // Sends the whole request again, with the same Exchange.
        result = curl_easy_perform(client.get());
    }
    // Comes first because a transfer ended by the receiver has an error as its result.
    if (exchange.ended_by_receiver || (result == CURLE_OK && exchange.has_head)) return {};
    // Silence is reported as such even in the middle of a body. For other errors, has_head tells a
    // broken body from no response.
    if (result == CURLE_OPERATION_TIMEDOUT) return std::unexpected(HttpFailure::Silence);
    return std::unexpected(exchange.has_head ? HttpFailure::BrokenBody : HttpFailure::NoResponse);
}

}  // namespace foyer

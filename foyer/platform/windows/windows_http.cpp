#include "foyer/platform/windows/win32.h"

#include <winhttp.h>

#include "foyer/platform/windows/proxy.h"
#include "foyer/platform/windows/windows_network.h"

namespace foyer {
namespace {

using InternetHandle = Owned<HINTERNET, WinHttpCloseHandle>;

bool set_option(HINTERNET handle, DWORD option, DWORD value) {
    return WinHttpSetOption(handle, option, &value, sizeof value);
}

InternetHandle open_session(DWORD access, const wchar_t* proxy = WINHTTP_NO_PROXY_NAME) {
    return InternetHandle{WinHttpOpen(nullptr, access, proxy, WINHTTP_NO_PROXY_BYPASS, 0)};
}

InternetHandle open_session_through(const std::optional<Url>& proxy) {
    if (!proxy) return open_session(WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY);
    const auto name = concat(proxy->host().value_or(""), ":", std::to_string(proxy->port_or_default().value_or(0)));
    return open_session(WINHTTP_ACCESS_TYPE_NAMED_PROXY, widen(name).c_str());
}

bool configure(HINTERNET exchange, const HttpRequest& request, const std::optional<Url>& proxy) {
    DWORD overlooked = 0;
    if (request.accept_invalid_host_names) overlooked |= SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
    if (request.accept_invalid_certificates) {
        overlooked |= SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                      SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE | SECURITY_FLAG_IGNORE_UNKNOWN_CA;
    }
    if (proxy && !proxy->username().empty()) {
        WinHttpSetCredentials(exchange, WINHTTP_AUTH_TARGET_PROXY, WINHTTP_AUTH_SCHEME_BASIC,
                              widen(percent_decode(proxy->username())).c_str(),
                              widen(percent_decode(proxy->password())).c_str(), nullptr);
    }
    const int limit = request.silence_limit ? static_cast<int>(request.silence_limit->count() * 1000) : -1;
    set_option(exchange, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, limit);
    // Or a server that merely asks for a client certificate would fail the request.
    WinHttpSetOption(exchange, WINHTTP_OPTION_CLIENT_CERT_CONTEXT, WINHTTP_NO_CLIENT_CERT_CONTEXT, 0);
    return WinHttpSetTimeouts(exchange, limit, limit, limit, limit) &&
           set_option(exchange, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES) &&
           (overlooked == 0 || set_option(exchange, WINHTTP_OPTION_SECURITY_FLAGS, overlooked));
}

bool send(HINTERNET exchange, const HttpHeaders& headers) {
    std::wstring lines;
    for (const auto& [name, value] : headers) lines += widen(concat(name, ": ", value, "\r\n"));
    if (!lines.empty() && !WinHttpAddRequestHeaders(exchange, lines.c_str(), lines.size(), WINHTTP_ADDREQ_FLAG_ADD))
        return false;

    // A proxy's sign-in can take a few rounds.
    for (int round = 0; round < 3; ++round) {
        if (WinHttpSendRequest(exchange, nullptr, 0, nullptr, 0, 0, 0) && WinHttpReceiveResponse(exchange, nullptr))
            return true;
        if (GetLastError() != ERROR_WINHTTP_RESEND_REQUEST) break;
    }
    return false;
}

std::optional<std::string> response_header(HINTERNET exchange, DWORD header) {
    DWORD size = 0;
    WinHttpQueryHeaders(exchange, header, nullptr, nullptr, &size, nullptr);
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(exchange, header, nullptr, value.data(), &size, nullptr)) return std::nullopt;
    return narrow(value.substr(0, size / sizeof(wchar_t)));
}

/// A chunked body marks its own end, whatever length it claims.
std::optional<std::uint64_t> length_of_plain_body(HINTERNET exchange) {
    if (response_header(exchange, WINHTTP_QUERY_TRANSFER_ENCODING)) return std::nullopt;
    return parse_number<std::uint64_t>(response_header(exchange, WINHTTP_QUERY_CONTENT_LENGTH).value_or(""));
}

std::unexpected<HttpFailure> silence_or(HttpFailure failure) {
    const auto error = GetLastError();
    return std::unexpected(error == ERROR_WINHTTP_TIMEOUT || error == WSAETIMEDOUT ? HttpFailure::Silence : failure);
}

std::expected<void, HttpFailure> receive(HINTERNET exchange, const HttpReceiver& receiver) {
    const auto status = parse_number<int>(response_header(exchange, WINHTTP_QUERY_STATUS_CODE).value_or(""));
    if (!status) return std::unexpected(HttpFailure::NoResponse);
    if (!receiver.on_head({*status, response_header(exchange, WINHTTP_QUERY_LOCATION)})) return {};
    if (*status == HTTP_STATUS_NO_CONTENT) return {};

    // A connection that closes early can look like the end of the body.
    const auto promised = length_of_plain_body(exchange);
    std::uint64_t received = 0;
    for (std::string chunk(65536, '\0');;) {
        DWORD size = 0;
        if (!WinHttpReadData(exchange, chunk.data(), chunk.size(), &size)) return silence_or(HttpFailure::BrokenBody);
        received += size;
        if (size == 0 && received < promised) return std::unexpected(HttpFailure::BrokenBody);
        if (size == 0 || !receiver.on_body_chunk({chunk.data(), size})) return {};
    }
}

}  // namespace

std::expected<void, HttpFailure> WindowsNetwork::get(const HttpRequest& request, const HttpReceiver& receiver) {
    const auto& url = request.url;
    const bool is_direct = is_exempt_from_proxies(url, m_system);
    const auto proxy = is_direct ? std::nullopt : proxy_from_environment(url, m_system);
    const auto session = is_direct ? open_session(WINHTTP_ACCESS_TYPE_NO_PROXY) : open_session_through(proxy);
    if (!session) return std::unexpected(HttpFailure::NoClient);

    const InternetHandle connection{
        WinHttpConnect(session.get(), widen(url.host().value_or("")).c_str(), url.port_or_default().value_or(0), 0)};
    if (!connection) return std::unexpected(HttpFailure::NoResponse);

    // The address is already encoded.
    const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                        (url.scheme() == "https" ? WINHTTP_FLAG_SECURE : 0);
    const InternetHandle exchange{WinHttpOpenRequest(connection.get(), L"GET", widen(url.path_and_query()).c_str(),
                                                     nullptr, nullptr, nullptr, flags)};
    if (!exchange || !configure(exchange.get(), request, proxy)) return std::unexpected(HttpFailure::NoClient);

    if (!send(exchange.get(), request.headers)) return silence_or(HttpFailure::NoResponse);
    return receive(exchange.get(), receiver);
}

}  // namespace foyer

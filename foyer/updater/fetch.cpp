#include "foyer/updater/fetch.h"

#include <algorithm>
#include <utility>

namespace foyer {
namespace {

constexpr std::string_view PRODUCT_TOKEN = "foyer-updater/1.0.0";
constexpr int MAX_REDIRECTS = 10;

constexpr std::string_view STATUS_LINES =
#include "http_statuses.txt.inc"
    ;

using Kind = FetchError::Kind;

void add_if_absent(HttpHeaders& headers, std::string_view name, std::string_view value) {
    const auto is_named = [&](const auto& header) { return ascii_lowercase(header.first) == ascii_lowercase(name); };
    if (std::ranges::none_of(headers, is_named)) headers.emplace_back(name, value);
}

bool is_web_address(const Url& url) { return url.scheme() == "http" || url.scheme() == "https"; }

bool is_redirect(const HttpHead& head) {
    return head.location && ((head.status >= 301 && head.status <= 303) || head.status == 307 || head.status == 308);
}

Result<Url> resolve_location(const Url& base, std::string_view location) {
    const auto first_segment = split(location, "/?#").front();
    if (first_segment.contains(':')) return Url::parse(location);
    if (location.starts_with("//")) return Url::parse(concat(base.scheme(), ":", location));
    if (location.starts_with('/')) return Url::parse(concat(base.origin(), location));
    const auto folder = base.path().substr(0, base.path().rfind('/') + 1);
    return Url::parse(concat(base.origin(), first_segment.empty() ? base.path() : folder, location));
}

bool append_within(std::string& body, std::string_view chunk, std::size_t size_limit) {
    if (chunk.size() > size_limit - body.size()) return false;
    try {
        // Growing holds the body twice for a moment, so the last step comes early. Room not yet filled is not resident.
        if (body.size() + chunk.size() > size_limit / 4) body.reserve(size_limit);
        body += chunk;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

Kind kind_of(HttpFailure failure) {
    if (failure == HttpFailure::NoClient) return Kind::Client;
    return failure == HttpFailure::BrokenBody ? Kind::Body : Kind::Request;
}

}  // namespace

Error FetchError::describe() const {
    const auto about_url = [&](std::string_view text) { return Error{concat(text, " for url (", url.text(), ")")}; };
    switch (kind) {
    case Kind::Client: return {"builder error"};
    case Kind::Request: return about_url("error sending request");
    case Kind::Redirect: return about_url("error following redirect");
    case Kind::Body: return {"error decoding response body"};
    case Kind::TooLarge: return about_url("request or response body error");
    }
    std::unreachable();
}

std::expected<HttpResponse, FetchError> fetch(Network& network, HttpRequest request, std::string_view accept,
                                              std::size_t size_limit) {
    const auto failed = [&](Kind kind) { return std::unexpected(FetchError{kind, request.url}); };
    if (!is_web_address(request.url)) return failed(Kind::Request);
    add_if_absent(request.headers, "Accept", accept);
    add_if_absent(request.headers, "User-Agent", PRODUCT_TOKEN);

    for (int redirects = 0; redirects <= MAX_REDIRECTS; ++redirects) {
        HttpResponse response;
        std::optional<std::string> location;
        bool fits = true;
        const auto on_head = [&](const HttpHead& head) {
            response.status = head.status;
            if (is_redirect(head)) location = head.location;
            return response.succeeded();
        };
        const auto on_body_chunk = [&](std::string_view chunk) {
            return fits = append_within(response.body, chunk, size_limit);
        };
        const auto exchanged = network.get(request, {on_head, on_body_chunk});
        if (!exchanged) return failed(kind_of(exchanged.error()));
        if (!fits) return failed(Kind::TooLarge);
        if (!location) return response;

        auto next = resolve_location(request.url, *location);
        if (!next || !is_web_address(*next)) break;
        request.url = std::move(*next);
    }
    return failed(Kind::Redirect);
}

std::string describe_status(int status) {
    const auto code = concat(std::to_string(status), " ");
    for (const auto line : split(STATUS_LINES, "\n")) {
        if (line.starts_with(code)) return std::string{line};
    }
    return concat(code, "<unknown status code>");
}

}  // namespace foyer

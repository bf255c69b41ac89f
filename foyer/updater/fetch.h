#pragma once

#include "foyer/platform/network.h"

namespace foyer {

struct HttpResponse {
    int status = 0;
    /// Read only after a status of success.
    std::string body;

    bool succeeded() const { return status >= 200 && status <= 299; }
};

struct FetchError {
    enum class Kind { Client, Request, Redirect, Body, TooLarge };

    Kind kind;
    Url url;

    Error describe() const;
};

/// The updater's GET. It adds the updater's user agent and `accept` where the request lacks such headers, follows up to
/// ten redirects, speaks only http and https, and holds at most `size_limit` bytes.
std::expected<HttpResponse, FetchError> fetch(Network& network, HttpRequest request, std::string_view accept,
                                              std::size_t size_limit);

/// The code and its standard reason phrase, as in "404 Not Found".
std::string describe_status(int status);

}  // namespace foyer

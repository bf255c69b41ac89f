/*
 * Parses the input as a URL and, if that succeeds, checks that its serialised text and its origin
 * are both stable when parsed again.
 */
#include "foyer/base/url.h"

#include <algorithm>

#include "tests/fuzz/fuzzer.h"

using namespace foyer;

void fuzz(std::string_view input) {
    const auto url = Url::parse(input);
    if (!url) return;

    const auto text = url->text();
    const auto again = Url::parse(text);
    require(again && *again == *url, "a serialised URL parses to itself");
    require(std::ranges::all_of(text, is_ascii) && std::ranges::none_of(text, is_control), "it is printable ASCII");

    const auto origin = Url::parse(url->origin());
    // An origin of "null" has no address to parse back.
    require(url->origin() == "null" || (origin && origin->origin() == url->origin()), "an origin is its own origin");
}

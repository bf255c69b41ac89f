#pragma once

#include "foyer/base/json.h"
#include "foyer/base/url.h"

// Typed reading of the updater's settings and of manifests, with the errors that both give.
namespace foyer {

std::unexpected<Error> wrong_type(const Json& value, std::string_view expected);
std::unexpected<Error> missing_field(std::string_view name);
std::unexpected<Error> duplicate_field(std::string_view name);

Result<std::string> read_text(const Json& value);
Result<Url> read_url(const Json& value);

/// Stores what was read, or passes its error on.
template <class Target, class Value>
Result<> store(Target& target, Result<Value> read) {
    if (!read) return std::unexpected(read.error());
    target = std::move(*read);
    return {};
}

}  // namespace foyer

/*
 * Lets a function return either a value or an error text, which failure() joins from its pieces.
 */
#pragma once

#include <expected>
#include <string>

#include "foyer/base/text.h"

namespace foyer {

struct Error {
    std::string text;
};

template <class Value = void>
using Result = std::expected<Value, Error>;

template <class... Pieces>
std::unexpected<Error> failure(const Pieces&... pieces) {
    return std::unexpected(Error{concat(pieces...)});
}

}  // namespace foyer

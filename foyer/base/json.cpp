/*
 * Wraps the JSON library so that bad input gives no value instead of an exception, and writing
 * puts U+FFFD for bytes that are not UTF-8.
 */
#include "foyer/base/json.h"

namespace foyer {
namespace {

constexpr int MAX_DEPTH = 128;

bool nests_too_deeply(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size() && depth <= MAX_DEPTH; ++i) {
        const char c = text[i];
        if (c == '"') {
            in_string = !in_string;
        } else if (in_string) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    // The loop stops at the first level past the limit, so later closing brackets cannot bring the
    // depth down again.
    return depth > MAX_DEPTH;
}

}  // namespace

std::optional<Json> parse_json(std::string_view text) {
    // The parser would take a NUL for the end of the text and overlook the rest.
    if (text.contains('\0') || nests_too_deeply(text)) return std::nullopt;
    auto value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return std::optional<Json>{std::in_place, std::move(value)};
}

std::string write_json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace foyer

/*
 * Reads fields at fixed positions once the text has matched a shape, then checks their ranges and
 * subtracts the offset to reach UTC. parse_date_time takes the first 19 characters, skips a
 * fraction and hands the rest to parse_offset.
 */
#include "foyer/base/date_time.h"

#include <algorithm>

namespace foyer {
namespace {

using namespace std::chrono;

/// In a shape, '0' stands for any digit.
bool has_shape(std::string_view text, std::string_view shape) {
    return std::ranges::equal(text, shape,
                              [](char c, char wanted) { return wanted == '0' ? is_digit(c) : c == wanted; });
}

// Callers match the shape first, so digits stand at `at` and the fallback of 0 is not used.
int number_at(std::string_view text, std::size_t at, std::size_t length = 2) {
    return parse_number<int>(text.substr(at, length)).value_or(0);
}

std::optional<minutes> parse_offset(std::string_view text) {
    if (text == "z") return minutes{0};
    if (!has_shape(text, "+00:00") && !has_shape(text, "-00:00")) return std::nullopt;
    if (number_at(text, 1) > 23 || number_at(text, 4) > 59) return std::nullopt;
    const auto offset = hours{number_at(text, 1)} + minutes{number_at(text, 4)};
    return text.starts_with('-') ? -offset : offset;
}

}  // namespace

Result<sys_seconds> parse_date_time(std::string_view text) {
    constexpr std::string_view shape = "0000-00-00t00:00:00";
    // Both changes keep the length, so positions checked in `lowered` also hold in `text`.
    const auto lowered = replace_all(ascii_lowercase(text), " ", "t");
    if (!has_shape(lowered.substr(0, shape.size()), shape)) return failure("not an RFC 3339 date-time");

    auto rest = std::string_view{lowered}.substr(shape.size());
    // A fraction needs a digit after its dot and is dropped, not rounded. A bare dot stays and
    // fails as an offset.
    if (has_shape(rest.substr(0, 2), ".0")) rest = strip_leading(rest.substr(1), "0123456789");
    const auto offset = parse_offset(rest);
    if (!offset) return failure("missing or invalid offset from UTC");

    const auto date = year{number_at(text, 0, 4)} / number_at(text, 5) / number_at(text, 8);
    const hours hour{number_at(text, 11)};
    const minutes minute{number_at(text, 14)};
    const seconds second{number_at(text, 17)};
    // Second 60 is let through for leap seconds and carries over: 23:59:60 becomes 00:00:00 of the
    // next day.
    if (!date.ok() || hour > 23h || minute > 59min || second > 60s) return failure("no such date or time");
    // 01:00 at +02:00 is 23:00 UTC on the day before.
    return sys_days{date} + hour + minute + second - *offset;
}

}  // namespace foyer

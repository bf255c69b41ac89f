#pragma once

#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text is UTF-8 throughout, and a std::string also serves as a buffer of bytes.
namespace foyer {

template <class... Pieces>
std::string concat(const Pieces&... pieces) {
    std::string text;
    ((text += pieces), ...);
    return text;
}

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_letter_digit_or_hyphen(char c) { return is_letter(c) || is_digit(c) || c == '-'; }
constexpr bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }
constexpr bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

/// The whole text as a number, or nothing if it holds anything else or does not fit.
template <class Number>
std::optional<Number> parse_number(std::string_view text, int base = 10) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// The pieces between separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, std::string_view separators);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
std::string ascii_lowercase(std::string_view text);
std::string to_hex(std::string_view bytes);

std::string_view strip_leading(std::string_view text, std::string_view characters);
std::string_view strip_trailing(std::string_view text, std::string_view characters);

/// Removes Unicode white space from both ends.
std::string_view trim(std::string_view text);
/// The first `count` Unicode scalar values.
std::string_view first_characters(std::string_view text, std::size_t count);

bool is_utf8(std::string_view bytes);
/// Puts U+FFFD in place of each sequence that is not UTF-8.
std::string repair_utf8(std::string_view bytes);

std::string to_utf8(const std::filesystem::path& path);
std::filesystem::path path_from_utf8(std::string_view text);

/// Encodes controls, bytes beyond ASCII and the characters in `also`.
std::string percent_encode(std::string_view text, std::string_view also = {});
std::string percent_decode(std::string_view text);

}  // namespace foyer

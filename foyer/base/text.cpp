/*
 * Splits, joins, trims, escapes and repairs text without changing the input. What has to know
 * where a character ends goes through first_character, which decodes one UTF-8 sequence or
 * measures a broken one; trim, first_characters and repair_utf8 step through a text by the lengths
 * it gives. The string_views returned point into the caller's text, which must outlive them.
 */
#include "foyer/base/text.h"

#include <algorithm>
#include <cstdint>

namespace foyer {
namespace {

struct Character {
    std::optional<char32_t> value;  // none for a broken sequence
    std::size_t length;
};

// Needs at least one byte. The length it gives is at least 1, so the loops of its callers move on.
Character first_character(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes.front());
    if (lead < 0x80) return {lead, 1};
    if (lead < 0xC2 || lead > 0xF4) return {std::nullopt, 1};

    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A narrower range for the second byte rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    // Masks off the length marker: 0x1F is kept for two bytes, 0x0F for three, 0x07 for four.
    char32_t value = lead & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i, lowest = 0x80, highest = 0xBF) {
        // Past the end a 0 is used, which lies below the range, so a sequence that is cut off
        // counts as broken.
        const unsigned byte = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
        // The byte that does not fit is left for the next call: E2 82 41 gives a broken sequence
        // of two bytes, then "A".
        if (byte < lowest || byte > highest) return {std::nullopt, i};
        value = value << 6 | (byte & 0x3F);
    }
    return {value, length};
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A) ||
           std::u32string_view{U" \x85\xA0\x1680\x2028\x2029\x202F\x205F\x3000"}.contains(c);
}

}  // namespace

// Each character of `separators` splits by itself. The result has at least one piece, even for an
// empty text, so callers may use back().
std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    for (std::size_t end = 0; (end = text.find_first_of(separators)) != std::string_view::npos;) {
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    pieces.push_back(text);
    return pieces;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (const auto& piece : pieces) {
        if (&piece != pieces.data()) text += separator;
        text += piece;
    }
    return text;
}

// `from` must not be empty, or find would match at 0 forever. What was put in is not searched
// again.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string replaced;
    for (std::size_t at = 0; (at = text.find(from)) != std::string_view::npos;) {
        replaced.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    return replaced.append(text);
}

std::string ascii_lowercase(std::string_view text) {
    std::string lowered{text};
    for (char& c : lowered) {
        if (is_letter(c)) c |= 0x20;
    }
    return lowered;
}

std::string to_hex(std::string_view bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) hex += {digits[byte >> 4], digits[byte & 15]};
    return hex;
}

std::string_view strip_leading(std::string_view text, std::string_view characters) {
    // The search gives npos when every character is stripped, and substr would throw on that.
    return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::string_view strip_trailing(std::string_view text, std::string_view characters) {
    // If every character is stripped, npos + 1 wraps to 0 and the result is empty.
    return text.substr(0, text.find_last_not_of(characters) + 1);
}

// Walks forward through the whole text, as character boundaries are found from the front. `end`
// moves past each character that is not white space; a broken sequence counts as one. For white
// space alone both ends stay at the size.
std::string_view trim(std::string_view text) {
    std::size_t begin = text.size();
    std::size_t end = text.size();
    for (std::size_t at = 0; at < text.size();) {
        const auto [value, length] = first_character(text.substr(at));
        if (!value || !is_white_space(*value)) {
            begin = std::min(begin, at);
            end = at + length;
        }
        at += length;
    }
    return text.substr(begin, end - begin);
}

std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (; end < text.size() && count > 0; --count) end += first_character(text.substr(end)).length;
    return text.substr(0, end);
}

bool is_utf8(std::string_view bytes) { return repair_utf8(bytes) == bytes; }

std::string repair_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto [value, length] = first_character(bytes);
        text += value ? bytes.substr(0, length) : "\uFFFD";
        bytes.remove_prefix(length);
    }
    return text;
}

std::string to_utf8(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

// The u8string tells the path that the bytes are UTF-8, whatever the platform's narrow encoding
// is.
std::filesystem::path path_from_utf8(std::string_view text) { return std::u8string{text.begin(), text.end()}; }

std::string percent_encode(std::string_view text, std::string_view also) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // '%' is not encoded unless `also` names it, so escapes already there survive.
        if (is_control(c) || !is_ascii(c) || also.contains(c)) {
            const auto byte = static_cast<unsigned char>(c);
            encoded += {'%', digits[byte >> 4], digits[byte & 15]};
        } else {
            encoded += c;
        }
    }
    return encoded;
}

std::string percent_decode(std::string_view text) {
    std::string decoded;
    while (!text.empty()) {
        const bool escape = text.size() >= 3 && text[0] == '%';
        // Decoding happens once: "%2541" becomes "%41". An incomplete escape such as "%4" stays as
        // it is.
        const auto byte = escape ? parse_number<std::uint8_t>(text.substr(1, 2), 16) : std::nullopt;
        decoded += byte ? static_cast<char>(*byte) : text[0];
        text.remove_prefix(byte ? 3 : 1);
    }
    return decoded;
}

}  // namespace foyer

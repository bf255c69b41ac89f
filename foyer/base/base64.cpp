/*
 * Collects six bits per symbol and writes a byte whenever eight are there, then checks that the
 * text was the canonical spelling of those bytes. A symbol outside the alphabet is reported first,
 * then a bad length, leftover bits and wrong padding.
 */
#include "foyer/base/base64.h"

#include <bitset>

namespace foyer {

Result<std::string> decode_base64(std::string_view text) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Padding may stand only behind a group's second or third symbol: behind its first, it is a symbol out of place.
    auto symbols = strip_trailing(text, "=");
    if (symbols.size() % 4 == 1) symbols = text;

    std::string bytes;
    std::size_t bits = 0;
    int bit_count = 0;
    for (std::size_t offset = 0; offset < symbols.size(); ++offset) {
        const auto value = alphabet.find(symbols[offset]);
        if (value == std::string_view::npos) {
            const auto byte = static_cast<unsigned char>(symbols[offset]);
            return failure("Invalid symbol ", std::to_string(byte), ", offset ", std::to_string(offset), ".");
        }
        bits = bits << 6 | value;
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes += static_cast<char>(bits >> bit_count);
            // Keeps just the bits not yet written, so that `bits` holds 12 at most and what is
            // left at the end can be tested.
            bits &= (1U << bit_count) - 1;
        }
    }

    if (symbols.size() % 4 == 1) return failure("Invalid input length: ", std::to_string(text.size()));
    // In "TR==" the two symbols give 12 bits: eight make "M", and the remaining 0001 is refused.
    // "TQ==" leaves 0000.
    if (bits != 0) {
        const auto offset = symbols.size() - 1;
        const auto last = symbols.substr(offset);
        return failure("Invalid last symbol 0x", to_hex(last), " ('", last, "') at offset ", std::to_string(offset),
                       ", decoded as 0b", std::bitset<8>{alphabet.find(last)}.to_string(), ".");
    }
    // Two symbols need a text of four bytes, so "TQ" and "TQ=" fail here.
    if (text.size() != (symbols.size() + 3) / 4 * 4) return failure("Invalid padding");
    return bytes;
}

}  // namespace foyer

/*
 * Hashes bytes in blocks of eight, mixing each into a state of four words, with one round per
 * block and three to finish.
 */
#include "foyer/base/siphash.h"

#include <bit>

namespace foyer {
namespace {

struct State {
    std::uint64_t v0 = 0x736f6d6570736575;
    std::uint64_t v1 = 0x646f72616e646f6d;
    std::uint64_t v2 = 0x6c7967656e657261;
    std::uint64_t v3 = 0x7465646279746573;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13) ^ v0;
        v2 += v3;
        v3 = std::rotl(v3, 16) ^ v2;
        v0 = std::rotl(v0, 32) + v3;
        v3 = std::rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = std::rotl(v1, 17) ^ v2;
        v2 = std::rotl(v2, 32);
    }

    void absorb(std::uint64_t block) {
        v3 ^= block;
        round();
        v0 ^= block;
    }
};

std::uint64_t little_endian(std::string_view bytes) {
    std::uint64_t value = 0;
    // Runs from the last byte to the first, so that bytes 01 02 give 0x0201 on any machine and no
    // bytes give 0.
    for (auto i = bytes.size(); i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

}  // namespace

std::uint64_t siphash_1_3(std::string_view bytes) {
    // Taken before the loop below shortens `bytes`.
    const std::uint64_t length = bytes.size();
    State state;
    for (; bytes.size() >= 8; bytes.remove_prefix(8)) state.absorb(little_endian(bytes.substr(0, 8)));
    // At most seven bytes remain, so they stay clear of the top byte, which takes the length
    // modulo 256. This block is absorbed even when no bytes remain.
    state.absorb(length << 56 | little_endian(bytes));

    state.v2 ^= 0xFF;
    for (int i = 0; i < 3; ++i) state.round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

}  // namespace foyer

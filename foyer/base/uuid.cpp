#include "foyer/base/uuid.h"

#include "foyer/base/text.h"

namespace foyer {

std::string uuid_from(std::string random_bytes) {
    random_bytes.at(6) = static_cast<char>((random_bytes.at(6) & 0x0F) | 0x40);  // the version
    random_bytes.at(8) = static_cast<char>((random_bytes.at(8) & 0x3F) | 0x80);  // the variant
    auto text = to_hex(random_bytes);
    for (const std::size_t at : {8, 13, 18, 23}) text.insert(at, 1, '-');
    return text;
}

}  // namespace foyer

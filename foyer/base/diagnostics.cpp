#include "foyer/base/diagnostics.h"

#include <algorithm>
#include <cstdio>

namespace foyer {

void report(std::string_view text) {
    // Some texts quote what a server sent, which must not be able to start a line of its own.
    std::string line{text};
    std::ranges::replace_if(line, is_control, ' ');
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace foyer

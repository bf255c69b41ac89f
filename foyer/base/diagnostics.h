#pragma once

#include <stdexcept>
#include <string_view>

#include "foyer/base/text.h"

namespace foyer {

inline constexpr int FATAL_EXIT_CODE = 101;

/// Writes the text to standard error as one whole line. A failed write is ignored.
void report(std::string_view text);

/// Gives up. The nearest thread or callback boundary reports the text: on the main thread the process then ends, on
/// any other only the task does.
template <class... Pieces>
[[noreturn]] void fatal(const Pieces&... pieces) {
    throw std::runtime_error(concat(pieces...));
}

/// A boundary: runs `work`, reports whatever it throws, and tells whether it ran to its end.
template <class Work>
bool completes(Work&& work) {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::exception& error) {
        report(error.what());
        return false;
    }
}

}  // namespace foyer

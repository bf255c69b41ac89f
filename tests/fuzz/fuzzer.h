#pragma once

#include <cstdint>
#include <cstdlib>

#include "foyer/base/diagnostics.h"

/// Each fuzzer defines this, and includes this header once.
void fuzz(std::string_view input);

inline void require(bool holds, std::string_view property) {
    if (holds) return;
    foyer::report(foyer::concat("broken property: ", property));
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz({reinterpret_cast<const char*>(data), size});
    return 0;
}

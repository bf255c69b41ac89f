#pragma once

#include "foyer/shell/builder.h"

namespace kestrovin {

/// The whole program. The process ends inside it.
[[noreturn]] void run();

/// The same on another platform, or with more registered on the builder.
[[noreturn]] void run(const foyer::Platform& platform, const std::function<void(foyer::Builder&)>& add_more = {});

/// The program's extensions, shared state and handlers.
foyer::Builder assemble(const foyer::Platform& platform);

}  // namespace kestrovin

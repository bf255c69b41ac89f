#include "lib/run.h"

namespace kestrovin {

// In a file of its own, so that a program that brings another platform does not link the native one.
void run() { run(foyer::native_platform()); }

}  // namespace kestrovin

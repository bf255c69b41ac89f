/*
 * Starts the program on the native platform; `run` never returns.
 */
#include "lib/run.h"

int main() { kestrovin::run(); }

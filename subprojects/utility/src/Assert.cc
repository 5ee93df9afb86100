/*
 * Prints the failed condition with its place to standard error, then aborts the process.
 */
#include "orvan/utility/Assert.h"

#include <cstdio>
#include <cstdlib>

void assertionFailed(const char* condition, const char* file, int line, const char* function) {
  std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, function, condition);
  std::fflush(stderr);
  std::abort();
}

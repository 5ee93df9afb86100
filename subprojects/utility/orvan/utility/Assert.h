#pragma once

// Checks of programming errors. Unlike assert they stay active in optimised builds:
// a failed check writes the condition, source path, line and function to standard
// error and aborts.

[[noreturn]] void assertionFailed(const char* condition, const char* file, int line,
                                  const char* function);

#define ORVAN_ASSERT(condition)       \
  ((condition) ? static_cast<void>(0) \
               : assertionFailed(#condition, __FILE__, __LINE__, __PRETTY_FUNCTION__))

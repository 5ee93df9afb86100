#pragma once

// Test helper shared by every module's tests (the testing target orvan_utility_testing).

#include <string>

#include "orvan/utility/Error.h"

// The message of the Error that f throws, or `none` when it throws nothing.
template <class F>
std::string errorOf(F&& f, const char* none = "no error") {
  try {
    f();
  } catch (Error& e) {
    return e.message();
  }
  return none;
}

#pragma once

#include "orvan/utility/Error.h"

// A component name that the global component list does not hold.
class ErrorNoComponent : public Error {
public:
  ErrorNoComponent(const char* function, Text name);
};

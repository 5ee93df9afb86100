#pragma once

#include "orvan/utility/Error.h"

// Any other failure, described by its text.
class ErrorRunTime : public Error {
public:
  ErrorRunTime(const char* function, Text text);
};

#pragma once

#include "orvan/utility/Error.h"

// JSON text that cannot be read.
class ErrorJson : public Error {
public:
  ErrorJson(const char* function, Text text);
};

#pragma once

#include "orvan/utility/Error.h"

// A node converted to a model class it does not belong to.
class ErrorDynamicCast : public Error {
public:
  ErrorDynamicCast(const char* function, Text type, Text required, Text model);
};

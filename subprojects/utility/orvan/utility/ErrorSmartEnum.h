#pragma once

#include "orvan/utility/Error.h"

// A mode or kind whose name no enumeration option matches.
class ErrorSmartEnum : public Error {
public:
  ErrorSmartEnum(const char* function, Text enumerator, Text text);
  ErrorSmartEnum(const char* function, Text model, Text enumerator, Text text);
};

#pragma once

#include "orvan/utility/Error.h"

// A tag, description or text that breaks the character rules or is not valid Unicode.
class ErrorInvalidCharacter : public Error {
public:
  ErrorInvalidCharacter(const char* function, Text field, Text text);
};

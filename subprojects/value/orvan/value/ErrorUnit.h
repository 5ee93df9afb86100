#pragma once
// Unit-of-measurement failure: incompatible units, unknown unit texts, bad table entries.
#include <string>

#include "orvan/utility/Error.h"
#include "orvan/value/UnitArray.h"

class ErrorUnit : public Error {
public:
  // "... - <message> <u1> <u2>": the two units involved, in exponent form.
  ErrorUnit(const char* function, const char* message, const UnitArray& u1, const UnitArray& u2);
  // "... - <message> <text>".
  ErrorUnit(const char* function, const char* message, const std::string& text);
  // "... - unsupported unit [<unit>]".
  ErrorUnit(const char* function, const std::string& unit);
};

/*
 * Composes the messages of unit errors behind a common head, for two conflicting unit arrays, a
 * message with a text, or an unknown unit.
 */
#include "orvan/utility/Error.h"
#include "orvan/value/UnitArray.h"

namespace {
constexpr const char* head = "Error type: Unit of measurement error - ";
}

ErrorUnit::ErrorUnit(const char* function, const char* message, const UnitArray& u1,
                     const UnitArray& u2)
    : Error(function) {
  // Two texts at once: the shared buffer of tostring() would hold only the second.
  std::string t1, t2;
  u1.tostring(t1);
  u2.tostring(t2);
  addLine({head, message, " <", t1, "> <", t2, ">"});
}

ErrorUnit::ErrorUnit(const char* function, const char* message, const std::string& text)
    : Error(function) {
  addLine({head, message, " <", text, ">"});
}

// Dimension::findUnit throws this for a name missing from its table; abc is reported as
// unsupported unit [abc].
ErrorUnit::ErrorUnit(const char* function, const std::string& unit) : Error(function) {
  addLine({head, "unsupported unit [", unit, "]"});
}

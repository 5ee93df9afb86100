#pragma once

// What the sensitivity study and the homotopy share while a model calculates.

#include "orvan/utility/Diagnostic.h"

namespace study {

// The model's own log lines need two more levels of verbosity during a study: the global
// verbosity is lowered for the calculation and restored however it ends.
class QuietCalculation : VerbosityShift {
public:
  QuietCalculation() : VerbosityShift(-2) {}
};

// The studies' log lines are written from a verbosity sum of -10 up: practically always.
constexpr int studyLogThreshold = -10;

}  // namespace study

#include <string>

#include "orvan/value/ValueFwd.h"

class Model;
class Object;

namespace study {

// The model's errors joined by "; ", for the message of a point or round that failed.
std::string joinedErrors(const Model& model);

// The variable at a study's path, its unit checked when one is given. A path that names
// nothing is refused with the whole path in the message (the lookup's own message names
// only the part of the path where it stopped); a unit that is not one of the variable's
// dimension with the unit's text, the path and the variable's SI unit.
Value& studyVariable(Object& model, const std::string& path, const std::string& unit,
                     const char* signature);

// A study's number x in unit, in SI; x itself for an empty unit.
double inSi(double x, const std::string& unit);

// Refuses, naming the path, the value and the range, a value in SI that lies outside the
// range its variable publishes; a variable without a range takes every value.
void requireInRange(const Value& variable, double value, const std::string& path,
                    const char* signature);

}  // namespace study

#pragma once
// Shared helpers of the property routes: diagnostic lines under a fixed signature text,
// value texts for those lines, and the refusal of non-physical arguments.
#include <sstream>
#include <string>

#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"
#include "orvan/value/ValueFwd.h"

// Writes "<shortened signature> <level asterisks> <message>" when the object's verbosity
// plus verbosityGlobal reaches threshold (routes use thresholds above their line levels).
#define ORVAN_ROUTE_LOG(object, signature, level, threshold, expression) \
  do {                                                                   \
    if ((object).logs(threshold)) {                                      \
      std::ostringstream orvanRouteLog_;                                 \
      orvanRouteLog_ << expression;                                      \
      writeLogLine((signature), (level), orvanRouteLog_.str());          \
    }                                                                    \
  } while (false)

// The number with all its derivatives.
std::string fullText(const Value& v);

// Temperatures, pressures and arguments of logarithms must be positive. A solver's trial
// point can get there, so this is an Error of the caller's step, not a process abort.
// condition is the text of the violated test.
void requirePositive(double x, const char* signature, const char* condition);

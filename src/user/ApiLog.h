#pragma once

#include <cstdint>

#include "orvan/utility/Log.h"

// A diagnostic line of the user API: a line of level L is written while the global
// verbosity is at least L - 1, so that the level-1 progress lines show at verbosity 0
// and none at -1.
#define ORVAN_API_LOG(level, expression) \
  ORVAN_LOG_IF(std::int64_t{verbosityGlobal} + 1 >= (level), level, expression)
// The same, headed by the operation a helper works for.
#define ORVAN_API_LOG_AS(function, level, expression) \
  ORVAN_LOG_IF_AS(function, std::int64_t{verbosityGlobal} + 1 >= (level), level, expression)

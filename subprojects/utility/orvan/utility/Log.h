#pragma once

// Diagnostic lines on standard output: "<function> <level asterisks> <message>".
// The macros take the line's level and a stream expression, e.g.
//   ORVAN_LOG(3, "Entered for " << fullTag());
// and build the message only when the line is written.

#include <sstream>
#include <string_view>

#include "orvan/utility/Diagnostic.h"

// Writes one line unconditionally and flushes; function is a signature text.
void writeLogLine(const char* function, int level, std::string_view message);

// function: the signature text that heads the line.
#define ORVAN_LOG_IF_AS(function, condition, level, expression) \
  do {                                                          \
    if (condition) {                                            \
      std::ostringstream orvanLogStream_;                       \
      orvanLogStream_ << expression;                            \
      writeLogLine((function), (level), orvanLogStream_.str()); \
    }                                                           \
  } while (false)

#define ORVAN_LOG_IF(condition, level, expression) \
  ORVAN_LOG_IF_AS(__PRETTY_FUNCTION__, condition, level, expression)

// In a member function of a class derived from Diagnostic.
#define ORVAN_LOG(level, expression) ORVAN_LOG_IF(this->logs(level), level, expression)
// The same, headed by the operation a helper works for rather than by the helper.
#define ORVAN_LOG_AS(function, level, expression) \
  ORVAN_LOG_IF_AS(function, this->logs(level), level, expression)
#define ORVAN_LOG_ADJ(level, adjustment, expression) \
  ORVAN_LOG_IF(this->logs((level), (adjustment)), level, expression)
// In a free function (or one without a Diagnostic object): the global verbosity only.
#define ORVAN_LOG_FREE(level, expression) \
  ORVAN_LOG_IF(verbosityGlobal >= (level), level, expression)

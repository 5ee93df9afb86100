#pragma once
// A value as log lines show it: the SI number with 12 significant digits and the unit, as
// Value::print_ writes it. The one such function; include it in source files (a header
// that includes it would clash with file-local helpers of the same name).
#include <string>

#include "orvan/value/ValueFwd.h"

std::string printed(const Value& value);

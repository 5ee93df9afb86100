#pragma once
// Values in the phases' log lines: the SI number with 12 significant digits and the unit.
#include <ostream>

#include "orvan/value/Value.h"

namespace Phase {

struct PrintedValue {
  const Value& value;
};

inline PrintedValue printed(const Value& value) { return PrintedValue{value}; }

inline std::ostream& operator<<(std::ostream& os, PrintedValue p) { return p.value.print_(os); }

}  // namespace Phase

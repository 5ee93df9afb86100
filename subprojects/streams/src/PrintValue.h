#pragma once
// Values in the streams' log lines: the SI number with 12 significant digits and the unit.
#include <ostream>

#include "orvan/value/Value.h"

namespace streamlog {

struct Printed {
  const Value& value;
};

inline Printed printed(const Value& value) { return Printed{value}; }

inline std::ostream& operator<<(std::ostream& os, Printed p) { return p.value.print_(os); }

}  // namespace streamlog

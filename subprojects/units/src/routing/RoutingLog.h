#pragma once
// Values in the routing units' log lines: Value::print_ (SI number and unit) or the full
// derivative number, usable inside an ORVAN_LOG stream expression.
#include <ostream>

#include "orvan/value/Value.h"

namespace routinglog {

struct Printed {
  const Value& value;
};

inline Printed printed(const Value& value) { return Printed{value}; }

inline std::ostream& operator<<(std::ostream& os, Printed p) { return p.value.print_(os); }

}  // namespace routinglog

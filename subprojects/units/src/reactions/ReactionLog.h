#pragma once
// Values in the log lines of reactions and exchangers: printed() writes Value::print_ (SI
// number and unit), full() the number with every derivative; both only when the line is
// written, inside an ORVAN_LOG stream expression.
#include <ostream>

#include "orvan/value/Value.h"

namespace reactionlog {

struct Printed {
  const Value& value;
  bool full;
};
inline Printed printed(const Value& value) { return Printed{value, false}; }
inline Printed full(const Value& value) { return Printed{value, true}; }
inline std::ostream& operator<<(std::ostream& os, Printed p) {
  if (p.full) return os << p.value.value().printFull();
  return p.value.print_(os);
}

}  // namespace reactionlog

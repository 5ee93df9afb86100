#pragma once
// A unit checks its own inputs before it calculates: a value that is not a finite number
// inside its range is refused with an error recorded on the unit that names the input, its
// value in the unit the user gives it in, and the range; the unit then leaves its calculation
// with nothing changed, so that it calculates again once the input is put right.
#include <limits>
#include <string>

#include "orvan/value/ValueFwd.h"

class Model;

namespace Orvan::Units {

struct InputRange {
  double low = 0.0;
  double high = std::numeric_limits<double>::infinity();
  bool lowOpen = false;  // (low, ...: low itself is refused
};

// Whether value (SI), shown in the unit text shownIn (empty: dimensionless), is finite and
// inside range; otherwise records on unit the error
//   "<name> = <number> <unit> is outside its range [low, high)"
// and returns false.
bool inputInRange(Model& unit, const std::string& name, const Value& value,
                  const std::string& shownIn, const InputRange& range = {});

}  // namespace Orvan::Units

/*
 * Tests one input against its range and, on refusal, sets an error on the unit that shows the
 * value in the requested unit.
 */
#include "orvan/units/InputRange.h"

#include <cmath>
#include <sstream>

#include "orvan/core/Model.h"
#include "orvan/value/Value.h"

namespace Orvan::Units {

bool inputInRange(Model& unit, const std::string& name, const Value& value,
                  const std::string& shownIn, const InputRange& range) {
  const double v = value.toDouble();
  const bool above = range.lowOpen ? v > range.low : v >= range.low;
  // NaN and infinity are refused even when the upper end is infinite, which the message then
  // prints as open.
  if (std::isfinite(v) && above && v <= range.high) return true;
  std::ostringstream text;
  text << name << " = " << (shownIn.empty() ? v : value.toDouble(shownIn));
  if (!shownIn.empty()) text << ' ' << shownIn;
  text << " is outside its range " << (range.lowOpen ? '(' : '[') << range.low << ", "
       << range.high << (std::isinf(range.high) ? ')' : ']');
  unit.setError(text.str());
  return false;
}

}  // namespace Orvan::Units

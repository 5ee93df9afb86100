/*
 * Turns numbers and ranges into text, tests whether a number lies in a range, and builds
 * quantities that are an Item and a Value at once.
 */
#include "orvan/persistency/Quantity.h"

#include <cmath>
#include <sstream>
#include <utility>

// Twelve significant digits hide rounding noise: 0.1 + 0.2 shows as 0.3.
std::string shownNumber(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0.0 ? "inf" : "-inf";
  std::ostringstream os;
  os.precision(12);
  os << x;
  return os.str();
}

// Infinity and NaN are outside even an unbounded range: with lo 0 and hi infinite, 5 is inside and
// infinity is not.
bool QuantityRange::contains(double x) const {
  if (!std::isfinite(x)) return false;
  return (loClosed ? x >= lo : x > lo) && (hiClosed ? x <= hi : x < hi);
}

// An infinite end gets a round bracket even when flagged closed, in line with contains(): both
// ends closed from 0 to infinity gives "[0, inf)".
std::string QuantityRange::text() const {
  return std::string(loClosed && std::isfinite(lo) ? "[" : "(") + shownNumber(lo) + ", " + shownNumber(hi) +
         (hiClosed && std::isfinite(hi) ? "]" : ")");
}

const std::string Quantity::type_ = "Quantity";

Quantity::Quantity(const std::string& tag, const std::string& description, double value,
                   const std::string& unit, Persistent* parent)
    : Item(tag, description, parent), Value(value, unit) {}

Quantity::Quantity(const std::string& tag, const std::string& description, double value,
                   UnitArray unit, Persistent* parent)
    : Item(tag, description, parent), Value(value, unit) {}

Quantity::Quantity(const std::string& tag, const std::string& description, const Value& value,
                   Persistent* parent)
    : Item(tag, description, parent), Value(value) {}

Quantity::Quantity(Quantity&& other) noexcept
    : Item(std::move(static_cast<Item&>(other))),
      Value(static_cast<const Value&>(other)),
      range_(other.range_) {
  // The source is detached last; its value and range were copied, so it keeps both.
  other.setParent(nullptr);
}

#pragma once
// A unit text looked up in the unit engine once, for code that builds values in that unit
// on every call (property routes): the exponents, the factor and the offset are kept, so
// that a value is made without a search of the table by text.
#include <string>

#include "orvan/value/Value.h"

class FixedUnit {
public:
  // Unknown texts fail as Value(x, unit) does.
  explicit FixedUnit(const std::string& unit);

  // The value x given in this unit: the same number, unit and flags as Value(x, unit).
  Value operator()(double x) const { return Value(toSI(x), packed_); }
  // The number a given in this unit, as Value(a, unit) builds it: the derivatives are
  // scaled by the unit's factor.
  Value operator()(const Active& a) const {
    Active v(a);
    const double si = toSI(v.val());
    v *= factor_;
    v.Val() = si;
    return Value(std::move(v), packed_);
  }
  const UnitArray& unit() const { return unit_; }

private:
  // Adding a zero offset would turn -0 into +0.
  double toSI(double x) const { return offset_ == 0.0 ? x * factor_ : x * factor_ + offset_; }

  UnitArray unit_;
  PackedUnit packed_;  // as values hold it
  double factor_;
  double offset_;
};

#pragma once
// The three steps every group-backed heat route takes: T must be a temperature, the group
// is evaluated at T's number in K, and the result gets its unit.
#include "orvan/components/GroupBkk.h"
#include "orvan/value/Value.h"

namespace bkkroutes {

enum class Unit { molar, perKelvin };  // J/kmol, J/(kmol*K)

inline Value evaluate(const GroupBkk& g, ParameterBkk::property p, const Value& T, Unit u) {
  static const UnitArray kelvin = Value(1.0, "K").unit();
  static const UnitArray molar = Value(1.0, "J/kmol").unit();
  static const UnitArray perKelvin = Value(1.0, "J/(kmol*K)").unit();
  // The subtraction raises the unit error of Value arithmetic for anything else.
  if (!(T.unit() == kelvin)) (void)(T - Value(0.0, "K"));
  return Value(g.calculate_(p, T.value()), u == Unit::molar ? molar : perKelvin);
}

}  // namespace bkkroutes

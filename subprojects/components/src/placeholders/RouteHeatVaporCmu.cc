/*
 * Evaluates a vapour heat capacity, cubic in x = T / 1 K, and its exact integrals for enthalpy and
 * entropy. Both integrals are taken from t0, so hv returns dh0() at that temperature and sv
 * returns (dh0() - dg0()) / T0. The second argument does not affect any of the three results.
 */
#include "orvan/components/RouteHeatVaporCmu.h"

#include <cmath>

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Assert.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

namespace {
constexpr double calorie = 4186.8;  // J/(kmol*K) per cal/(mol*K)

// Built once: the constants of the polynomial's units.
const Value& kelvin1() {
  static const Value v(1, "K");
  return v;
}
const Value& heatCapacityCalorie() {
  static const Value v(calorie, "J/(kmol*K)");
  return v;
}
}  // namespace

RouteHeatVaporCmu::~RouteHeatVaporCmu() = default;

Value RouteHeatVaporCmu::cpv(const Value& T, const Value&) const {
  Value x = T / kelvin1();
  return heatCapacityCalorie() * (a_ + x * (b_ + x * (c_ + d_ * x)));
}

Value RouteHeatVaporCmu::hv(const Value& T, const Value&) const {
  // Integral of the polynomial from 0 to x.
  auto Hc = [this](const auto& x) {
    // With cp = a + b*x + c*x^2 + d*x^3 this expands to a*x + b*x^2/2 + c*x^3/3 + d*x^4/4; 12 is
    // the common denominator, hence the factors 6, 4 and 3.
    return a_ * x + x * x * ((3 * d_ * x + 4 * c_) * x + 6 * b_) / 12;
  };
  Value x = T / kelvin1();
  static const FixedUnit molar("J/kmol");  // looked up once
  static const Value enthalpyCalorie = molar(calorie);
  return (enthalpyCalorie * Hc(x) - molar(calorie * Hc(t0))) + dh0();
}

Value RouteHeatVaporCmu::sv(const Value& T, const Value&) const {
  requirePositive(T.toDouble(), __PRETTY_FUNCTION__, "TT.toDouble() > 0.0");
  ORVAN_ASSERT(t0 > 0.0);
  Value x = T / kelvin1();
  // Integral of cp/T.
  Value Sc = a_ * log(x) + x * (6 * b_ + x * (3 * c_ + 2 * d_ * x)) / 6;
  // Must stay the same antiderivative as Sc, term for term, so that the difference vanishes at x =
  // t0.
  const double Sc0 = a_ * std::log(t0) + ((2 * d_ * t0 + 3 * c_) * t0 + 6 * b_) * t0 / 6;
  return heatCapacityCalorie() * (Sc - Sc0) + (dh0() - dg0()) / T0;
}

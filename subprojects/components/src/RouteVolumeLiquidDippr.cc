/*
 * Computes the molar liquid density from a four-coefficient DIPPR correlation and, on request, its
 * temperature slope as a plain number. The pressure argument is ignored. Outside the open range
 * from tmin to tmax the density is frozen at the nearer end.
 */
#include "orvan/components/RouteVolumeLiquidDippr.h"

#include <cmath>

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Assert.h"
#include "orvan/value/Value.h"

namespace {
// Built once: the unit constants of the comparisons and results (a unit text is looked up
// only here, not at every call).
const Value& kelvin1() {
  static const Value v(1, "K");
  return v;
}
const Value& molarDensity1() {
  static const Value v(1, "kmol/m3");
  return v;
}
const Value& molarVolume1() {
  static const Value v(1, "m3/kmol");
  return v;
}
}  // namespace

RouteVolumeLiquidDippr::RouteVolumeLiquidDippr(ComponentInterface* host, ParameterDippr7 dnldip)
    : dnldip_(dnldip), host_(host) {}

RouteVolumeLiquidDippr::~RouteVolumeLiquidDippr() = default;

Value RouteVolumeLiquidDippr::rhol(const Value& T, const Value&, double* first) const {
  const char* const signature = __PRETTY_FUNCTION__;
  // c2 is the base of a real power and goes into a logarithm, so it must be positive.
  ORVAN_ASSERT(dnldip_[1] > 0.0);
  const double c1 = dnldip_[0], c2 = dnldip_[1], c3 = dnldip_[2], c4 = dnldip_[3];
  const double tmin = dnldip_[5], tmax = dnldip_[6];
  Value theta = T / kelvin1();
  const double t = T.toDouble();
  ORVAN_ROUTE_LOG(*this, signature, 3, 12,
                  "Entered T = " << fullText(T) << " TT = " << fullText(theta) << " [" << tmin
                                 << ", " << tmax << "]");
  // Works on plain doubles for the range ends. With c1 = 1, c2 = 0.25, c3 = 600, c4 = 0.5 and x =
  // 450: 1 - x/c3 = 0.25, its root is 0.5, and 1/0.25^1.5 gives 8 kmol/m3.
  auto plain = [&](double x) { return c1 / std::pow(c2, 1 + std::pow(1 - x / c3, c4)); };
  Value rho;
  double derivative = 0.0;
  // A zero c3 selects a constant density c1 and also avoids the division by c3 below.
  if (c3 == 0.0) {
    rho = molarDensity1() * c1;
  } else if (T < kelvin1() * tmax && T > kelvin1() * tmin) {
    rho = (c1 / pow(Value(c2), 1 + pow(1 - theta / c3, c4))) / molarVolume1();
    // Analytic slope of the line above; for c2 below 1 the logarithm makes it negative, so density
    // falls as T rises.
    derivative = c1 * std::pow(c2, -std::pow(1 - t / c3, c4) - 1) * c4 * std::log(c2) *
                 std::pow(1 - t / c3, c4 - 1) / c3;
  } else {
    // Held at the range ends, without derivatives.
    rho = molarDensity1() * plain(T <= kelvin1() * tmin ? tmin : tmax);
  }
  if (first) *first = derivative;
  ORVAN_ROUTE_LOG(*this, signature, 4, 13,
                  "rho = " << fullText(rho) << (first ? " derT = " : "")
                           << (first ? std::to_string(derivative) : std::string()));
  return rho;
}

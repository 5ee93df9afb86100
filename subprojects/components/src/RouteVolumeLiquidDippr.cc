#include "orvan/components/RouteVolumeLiquidDippr.h"

#include <cmath>

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Assert.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

namespace {

// Built once: the units of the arguments and results.
const Value& kelvin1() {
  static const Value v(1, "K");
  return v;
}
const FixedUnit& kelvinUnit() {
  static const FixedUnit u("K");
  return u;
}
const FixedUnit& densityUnit() {
  static const FixedUnit u("kmol/m3");
  return u;
}
const Value& volume1() {
  static const Value v(1, "m3/kmol");
  return v;
}

}  // namespace

RouteVolumeLiquidDippr::RouteVolumeLiquidDippr(ComponentInterface* host, ParameterDippr7 dnldip)
    : dnldip_(dnldip), host_(host) {}

RouteVolumeLiquidDippr::~RouteVolumeLiquidDippr() = default;

Value RouteVolumeLiquidDippr::rhol(const Value& T, const Value&, double* first) const {
  const char* const signature = __PRETTY_FUNCTION__;
  ORVAN_ASSERT(dnldip_[1] > 0.0);
  const double c1 = dnldip_[0], c2 = dnldip_[1], c3 = dnldip_[2], c4 = dnldip_[3];
  const double tmin = dnldip_[5], tmax = dnldip_[6];
  Value theta = T / kelvin1();
  const double t = T.toDouble();
  ORVAN_ROUTE_LOG(*this, signature, 3, 12,
                  "Entered T = " << fullText(T) << " TT = " << fullText(theta) << " [" << tmin
                                 << ", " << tmax << "]");
  auto plain = [&](double x) { return c1 / std::pow(c2, 1 + std::pow(1 - x / c3, c4)); };
  Value rho;
  double derivative = 0.0;
  if (c3 == 0.0) {
    rho = densityUnit()(c1);
  } else if (T < kelvinUnit()(tmax) && T > kelvinUnit()(tmin)) {
    rho = (c1 / pow(Value(c2), 1 + pow(1 - theta / c3, c4))) / volume1();
    derivative = c1 * std::pow(c2, -std::pow(1 - t / c3, c4) - 1) * c4 * std::log(c2) *
                 std::pow(1 - t / c3, c4 - 1) / c3;
  } else {
    // Held at the range ends, without derivatives.
    rho = densityUnit()(plain(T <= kelvinUnit()(tmin) ? tmin : tmax));
  }
  if (first) *first = derivative;
  ORVAN_ROUTE_LOG(*this, signature, 4, 13,
                  "rho = " << fullText(rho) << (first ? " derT = " : "")
                           << (first ? std::to_string(derivative) : std::string()));
  return rho;
}

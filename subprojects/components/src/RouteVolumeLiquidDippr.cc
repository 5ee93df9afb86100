#include "orvan/components/RouteVolumeLiquidDippr.h"

#include <cmath>

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Assert.h"
#include "orvan/value/Value.h"

RouteVolumeLiquidDippr::RouteVolumeLiquidDippr(ComponentInterface* host, ParameterDippr7 dnldip)
    : dnldip_(dnldip), host_(host) {}

RouteVolumeLiquidDippr::~RouteVolumeLiquidDippr() = default;

Value RouteVolumeLiquidDippr::rhol(const Value& T, const Value&, double* first) const {
  const char* const signature = __PRETTY_FUNCTION__;
  ORVAN_ASSERT(dnldip_[1] > 0.0);
  const double c1 = dnldip_[0], c2 = dnldip_[1], c3 = dnldip_[2], c4 = dnldip_[3];
  const double tmin = dnldip_[5], tmax = dnldip_[6];
  Value theta = T / Value(1, "K");
  const double t = T.toDouble();
  ORVAN_ROUTE_LOG(*this, signature, 3, 12,
                  "Entered T = " << fullText(T) << " TT = " << fullText(theta) << " [" << tmin
                                 << ", " << tmax << "]");
  auto plain = [&](double x) { return c1 / std::pow(c2, 1 + std::pow(1 - x / c3, c4)); };
  Value rho;
  double derivative = 0.0;
  if (c3 == 0.0) {
    rho = Value(c1, "kmol/m3");
  } else if (T < Value(tmax, "K") && T > Value(tmin, "K")) {
    rho = (c1 / pow(Value(c2), 1 + pow(1 - theta / c3, c4))) / Value(1, "m3/kmol");
    derivative = c1 * std::pow(c2, -std::pow(1 - t / c3, c4) - 1) * c4 * std::log(c2) *
                 std::pow(1 - t / c3, c4 - 1) / c3;
  } else {
    // Held at the range ends, without derivatives.
    rho = Value(plain(T <= Value(tmin, "K") ? tmin : tmax), "kmol/m3");
  }
  if (first) *first = derivative;
  ORVAN_ROUTE_LOG(*this, signature, 4, 13,
                  "rho = " << fullText(rho) << (first ? " derT = " : "")
                           << (first ? std::to_string(derivative) : std::string()));
  return rho;
}

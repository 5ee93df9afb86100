#include "orvan/components/RouteHeatVaporVolp.h"

#include <cmath>

#include "orvan/components/ComponentInterface.h"
#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

namespace {

// Built once: the constants of the polynomial's units.
const Value& kelvin1() {
  static const Value v(1, "K");
  return v;
}

}  // namespace

RouteHeatVaporVolp::RouteHeatVaporVolp(ComponentInterface* host, ParameterVolp cp)
    : cp_(cp), h_(cp), s_(cp), host_(host) {
  ORVAN_ASSERT(t0 > 0.0);
  // d/dT [T*q(ln T)] = q(L) + q'(L): solve q + q' = a from the top coefficient down.
  for (int k = h_.size() - 1; k >= 1; --k) h_[k - 1] = h_[k - 1] - k * h_[k];
  // Integral of a(ln T)/T: L*(a0 + a1*L/2 + ...), made zero at 298.15 K by a constant term.
  for (int i = 0; i < s_.size(); ++i) s_[i] = cp[i] / (i + 1);
  const double S0 = s_.eval(t0);
  s_.prepend(-std::log(t0) * S0);
}

RouteHeatVaporVolp::~RouteHeatVaporVolp() = default;

Value RouteHeatVaporVolp::cpv(const Value& T, const Value&) const try {
  static const FixedUnit heatCapacity("J/(kmol*K)");  // looked up once
  return heatCapacity(1000 * cp_.eval(T.toDouble()));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteHeatVaporVolp::hv(const Value& T, const Value&) const try {
  Value x = T / kelvin1();
  const double H0 = t0 * h_.eval(t0);
  Value d = x * h_.eval(x) - H0;
  static const Value enthalpy1(1, "J/kmol");
  return enthalpy1 * (1000 * d) + host_->dh0();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteHeatVaporVolp::sv(const Value& T, const Value& P) const {
  const char* const signature = __PRETTY_FUNCTION__;
  requirePositive(P.toDouble(), signature, "P.toDouble() > 0.0");
  ORVAN_ASSERT(p0 > 0.0);
  try {
    Value x = T / kelvin1();
    Value s = 1000 * s_.eval(x) - r * log(P / P0);
    static const Value entropy1(1, "J/(kmol*K)");
    return entropy1 * s + (host_->dh0() - host_->dg0()) / T0;
  } catch (Error& e) {
    e.append(signature);
    throw;
  }
}

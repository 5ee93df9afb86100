#include "orvan/components/RouteHeatVaporDippr.h"

#include <cmath>

#include "orvan/components/ComponentInterface.h"
#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

namespace {

// Built once: the constants of the unit checks and results.
const Value& kelvin0() {
  static const Value v(0, "K");
  return v;
}
const Value& kelvin1() {
  static const Value v(1, "K");
  return v;
}
const Value& pascal0() {
  static const Value v(0, "Pa");
  return v;
}
const FixedUnit& entropyUnit() {
  static const FixedUnit u("J/(kmol*K)");
  return u;
}
const Value& entropy1() {
  static const Value v(1, "J/(kmol*K)");
  return v;
}
const Value& enthalpy1() {
  static const Value v(1, "J/kmol");
  return v;
}

// Antiderivatives of cp and of cp/T, for plain numbers (the reference end of the
// integrals) and for Values alike; exp and log are std's for double and Value's own else.
template <class Number>
Number F(const ParameterDippr7& c, const Number& y) {
  using std::exp;
  Number f = c[0] * y + 4 * c[1] * c[2] * c[2] / (2 * c[2] * exp(2 * c[2] / y) - 2 * c[2]);
  if (c[3] != 0.0 && c[4] != 0.0)  // the term vanishes; its closed form would be 0/0
    f += 4 * c[3] * c[4] * c[4] / (2 * c[4] * exp(2 * c[4] / y) + 2 * c[4]);
  return f;
}

template <class Number>
Number G(const ParameterDippr7& c, const Number& y) {
  using std::exp;
  using std::log;
  Number g =
      c[0] * log(y) +
      4 * c[1] * c[2] * c[2] *
          (-log(exp(c[2] / y) + 1) / c[2] / c[2] / 4 - log(exp(c[2] / y) - 1) / c[2] / c[2] / 4 +
           exp(2 * c[2] / y) / (2 * c[2] * y * exp(2 * c[2] / y) - 2 * c[2] * y));
  if (c[3] != 0.0 && c[4] != 0.0)
    g += 4 * c[3] * c[4] * c[4] *
         (log(exp(2 * c[4] / y) + 1) / c[4] / c[4] / 4 -
          exp(2 * c[4] / y) / (2 * c[4] * y + 2 * c[4] * y * exp(2 * c[4] / y)));
  return g;
}

// F or G at x: on plain numbers where no derivative direction exists (every Value then
// carries its number alone, and the same operations in the same order give the same
// number), through Value else. The scans of a flash's end evaluate the heats by the
// thousand outside any Jacobian.
template <class Antiderivative>
Value atX(Antiderivative f, const Value& x) {
  if (BaseActive::context() == 0) return Value(f(x.toDouble()));
  return f(x);
}

}  // namespace

RouteHeatVaporDippr::RouteHeatVaporDippr(ComponentInterface* host, ParameterDippr7 cpig)
    : cpig_(cpig), host_(host) {
  if (cpig_[1] != 0.0) {
    f0_ = F(cpig_, t0);
    g0_ = G(cpig_, t0);
  }
}

RouteHeatVaporDippr::~RouteHeatVaporDippr() = default;

Value RouteHeatVaporDippr::cpv(const Value& T, const Value&) const try {
  (void)(T - kelvin0());  // T must be a temperature
  const ParameterDippr7& c = cpig_;
  if (c[1] == 0.0) return entropyUnit()(c[0]);
  Value x = T / kelvin1();
  Value a = (c[2] / x) / sinh(c[2] / x);
  Value b = (c[4] / x) / cosh(c[4] / x);
  Value cp = c[0] + c[1] * (a * a) + c[3] * (b * b);
  return entropy1() * cp;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteHeatVaporDippr::hv(const Value& T, const Value& P) const try {
  const char* signature = __PRETTY_FUNCTION__;
  ORVAN_ROUTE_LOG(*this, signature, 3, 12, "Entered with T = " << printed(T));
  (void)(T - kelvin0());
  (void)(P - pascal0());
  Value x = T / kelvin1();
  Value d = cpig_[1] == 0.0 ? cpig_[0] * (x - t0)
                            : atX([&](const auto& y) { return F(cpig_, y); }, x) - f0_;
  ORVAN_ROUTE_LOG(*this, signature, 4, 13, "Done, hv - dh0 = " << printed(d) << " J/kmol");
  return enthalpy1() * d + host_->dh0();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteHeatVaporDippr::sv(const Value& T, const Value& P) const {
  const char* const signature = __PRETTY_FUNCTION__;
  requirePositive(T.toDouble(), signature, "TT.toDouble() > 0.0");
  requirePositive(P.toDouble(), signature, "PP.toDouble() > 0.0");
  ORVAN_ASSERT(std::exp(2 * cpig_[4] / t0) + 1 > 0.0);  // fails only for NaN coefficients
  ORVAN_ASSERT(std::exp(cpig_[2] / t0) + 1 > 0.0);
  ORVAN_ASSERT(t0 > 0.0);
  try {
    (void)(T - kelvin0());
    (void)(P - pascal0());
    Value x = T / kelvin1();
    Value w = r * log(P / P0);
    Value s = cpig_[1] == 0.0 ? cpig_[0] * log(x / t0) - w
                              : atX([&](const auto& y) { return G(cpig_, y); }, x) - g0_ - w;
    return entropy1() * s + (host_->dh0() - host_->dg0()) / T0;
  } catch (Error& e) {
    e.append(signature);
    throw;
  }
}

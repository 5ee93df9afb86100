#include "orvan/components/ChoiOkos.h"

#include <cmath>

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace {
constexpr double d = t0 - 273.15;  // 25 degrees Celsius, where h and s are 0
}  // namespace

double ParameterChoiOkos::operator[](int i) const {
  ORVAN_ASSERT((i >= 0) && (i < 3));
  return k_[i];
}

ChoiOkos::~ChoiOkos() = default;

const Value& ChoiOkos::mw() const {
  ORVAN_ASSERT(host_ != nullptr);
  return host_->MW();
}

Value ChoiOkos::cps(const Value& T, const Value&) const try {
  Value t = T - Value(273.15, "K");
  return (Value(cp_[0], "J/(kg*K)") +
          (Value(cp_[1], "J/(kg*K2)") + Value(cp_[2], "J/(kg*K3)") * t) * t) *
         mw();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value ChoiOkos::hs(const Value& T, const Value&) const try {
  const double k0 = cp_[0], k1 = cp_[1], k2 = cp_[2];
  Value t = T - Value(273.15, "K");
  const double href = ((k2 / 3 * d + 0.5 * k1) * d + k0) * d;
  return ((Value(k0, "J/(kg*K)") +
           (Value(0.5 * k1, "J/(kg*K2)") + Value(k2 / 3, "J/(kg*K3)") * t) * t) *
              t -
          Value(href, "J/kg")) *
         mw();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value ChoiOkos::ss(const Value& T, const Value&) const try {
  // Exact integral of cp/T for the quadratic, with T = (20*t + 5463)/20.
  requirePositive(20.0 * (T.toDouble() - 273.15) + 5463.0, __PRETTY_FUNCTION__,
                  "20.0 * (T.toDouble() - 273.15) + 5463.0 > 0.0");
  const double k0 = cp_[0], k1 = cp_[1], k2 = cp_[2];
  const double cl = 400 * k0 - 109260 * k1 + 29844369 * k2;
  Value t = T - Value(273.15, "K");
  Value s =
      (Value(20 * k1 - 5463 * k2, "J/(kg*K2)") * t + Value(10 * k2, "J/(kg*K3)") * t * t) / 20 +
      Value(cl, "J/(kg*K)") * log(20 * t / Value(1, "K") + 5463) / 400;
  const double sref =
      (d * (20 * k1 - 5463 * k2) + 10 * k2 * d * d) / 20 + cl * std::log(20 * d + 5463) / 400;
  return (s - Value(sref, "J/(kg*K)")) * mw();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value ChoiOkos::rhos(const Value& T, const Value&, double*) const try {
  Value t = T - Value(273.15, "K");
  return (Value(rho_[0], "kg/m3") +
          (Value(rho_[1], "kg/(m3*K)") + Value(rho_[2], "kg/(m3*K2)") * t) * t) /
         mw();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value ChoiOkos::hl(const Value& T, const Value& P) const { return hs(T, P); }
Value ChoiOkos::sl(const Value& T, const Value& P) const { return ss(T, P); }
Value ChoiOkos::cpl(const Value& T, const Value& P) const { return cps(T, P); }
Value ChoiOkos::rhol(const Value& T, const Value& P, double* drhodT) const {
  return rhos(T, P, drhodT);
}

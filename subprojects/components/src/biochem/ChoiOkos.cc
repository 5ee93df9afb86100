/*
 * Evaluates heat capacity, enthalpy, entropy and density from quadratic polynomials in Celsius
 * temperature. The coefficients are per kilogram, and the host's molar mass converts results to a
 * molar basis, so a host must be set before these are called. Enthalpy and entropy are exact
 * integrals of the same heat capacity polynomial, which keeps the three consistent. The liquid
 * methods reuse the solid ones, so there is no heat of melting.
 */
#include "orvan/components/ChoiOkos.h"

#include <cmath>

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

namespace {
constexpr double d = t0 - 273.15;  // 25 degrees Celsius, where h and s are 0

// Built once: the origin of the Celsius scale and the units of the coefficients.
const Value& celsius0() {
  static const Value v(273.15, "K");
  return v;
}
const FixedUnit& perKelvin0() {
  static const FixedUnit u("J/(kg*K)");
  return u;
}
const FixedUnit& perKelvin1() {
  static const FixedUnit u("J/(kg*K2)");
  return u;
}
const FixedUnit& perKelvin2() {
  static const FixedUnit u("J/(kg*K3)");
  return u;
}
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

// The coefficients need different units so that the terms add up: the factors of t cancel the
// extra kelvins.
Value ChoiOkos::cps(const Value& T, const Value&) const try {
  Value t = T - celsius0();
  return (perKelvin0()(cp_[0]) + (perKelvin1()(cp_[1]) + perKelvin2()(cp_[2]) * t) * t) * mw();
} catch (Error& e) {
  // Records this method on the error as it passes up; the rethrow is required, since leaving the
  // handler of a value-returning function without it is undefined.
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value ChoiOkos::hs(const Value& T, const Value&) const try {
  const double k0 = cp_[0], k1 = cp_[1], k2 = cp_[2];
  Value t = T - celsius0();
  // The integral's value at 25 degrees, subtracted to make the enthalpy zero there. With k0 = 2000
  // and k1 = k2 = 0, t = 35 gives 70000 - 50000 = 20000 J/kg.
  const double href = ((k2 / 3 * d + 0.5 * k1) * d + k0) * d;
  static const FixedUnit specific("J/kg");  // looked up once
  return ((perKelvin0()(k0) + (perKelvin1()(0.5 * k1) + perKelvin2()(k2 / 3) * t) * t) * t -
          specific(href)) *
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
  // 400 times the remainder of dividing the polynomial by t + 273.15, the part that integrates to
  // a logarithm: 109260 = 400*273.15 and 29844369 = 5463^2.
  const double cl = 400 * k0 - 109260 * k1 + 29844369 * k2;
  Value t = T - celsius0();
  static const Value kelvin1(1, "K");
  // The quotient integrates to the linear and quadratic terms. The logarithm takes 20*T rather
  // than T, but the extra ln 20 also sits in sref and cancels.
  Value s = (perKelvin1()(20 * k1 - 5463 * k2) * t + perKelvin2()(10 * k2) * t * t) / 20 +
            perKelvin0()(cl) * log(20 * t / kelvin1 + 5463) / 400;
  const double sref =
      (d * (20 * k1 - 5463 * k2) + 10 * k2 * d * d) / 20 + cl * std::log(20 * d + 5463) / 400;
  return (s - perKelvin0()(sref)) * mw();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value ChoiOkos::rhos(const Value& T, const Value&, double*) const try {
  Value t = T - celsius0();
  // Looked up once.
  static const FixedUnit density0("kg/m3");
  static const FixedUnit density1("kg/(m3*K)");
  static const FixedUnit density2("kg/(m3*K2)");
  // Mass density divided by kg/kmol gives kmol/m3.
  return (density0(rho_[0]) + (density1(rho_[1]) + density2(rho_[2]) * t) * t) / mw();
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

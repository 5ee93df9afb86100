/*
 * Computes conductivities, viscosities and surface tension from DIPPR coefficient sets. Each
 * method turns T into a plain number of K, evaluates its equation inside the set's range tmin to
 * tmax, continues it outside from the crossed end, and attaches the unit last. Elements 0 to 4 of
 * a set are coefficients, 5 and 6 the range ends.
 */
#include "orvan/components/RouteTransportDippr.h"

#include <cmath>

#include "orvan/components/RouteSupport.h"
#include "orvan/components/TransportExtrapolation.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

namespace {

// The number of T in K; the subtraction is the unit check.
double kelvin(const Value& T) {
  static const Value zero(0, "K");  // built once
  // Derivatives carried by T are dropped here, so the results of this route are constant to a
  // Jacobian.
  return (T - zero).toDouble();
}

// Built once: the units of the results.
const FixedUnit& conductivityUnit() {
  static const FixedUnit u("W/(m*K)");
  return u;
}
const FixedUnit& viscosityUnit() {
  static const FixedUnit u("Pa*s");
  return u;
}
const FixedUnit& tensionUnit() {
  static const FixedUnit u("N/m");
  return u;
}

// DIPPR 100: c1 + c2*T + c3*T^2 + c4*T^3 + c5*T^4 and its slope.
double eq100(const ParameterDippr7& c, double T) {
  return c[0] + T * (c[1] + T * (c[2] + T * (c[3] + T * c[4])));
}
double eq100slope(const ParameterDippr7& c, double T) {
  return c[1] + T * (2 * c[2] + T * (3 * c[3] + T * 4 * c[4]));
}

// DIPPR 102: c1*T^c2 / (1 + c3/T + c4/T^2) and its slope.
double eq102(const ParameterDippr7& c, double T) {
  return c[0] * std::pow(T, c[1]) / (1 + c[2] / T + c[3] / (T * T));
}
double eq102slope(const ParameterDippr7& c, double T) {
  // The quotient rule needs the denominator f and its derivative -c3/T^2 - 2*c4/T^3, in the
  // numbering of the equation above.
  const double f = 1 + c[2] / T + c[3] / (T * T);
  return c[0] * c[1] * std::pow(T, c[1] - 1) / f -
         c[0] * std::pow(T, c[1]) * (-c[2] / (T * T) - 2 * c[3] / (T * T * T)) / (f * f);
}

// d ln(eq102)/d(1/T) at Tb: the slope of the log-linear continuation.
double eq102logSlope(const ParameterDippr7& c, double Tb) {
  // With u = 1/T, ln(eq102) is -c2*ln(u) - ln(1 + c3*u + c4*u^2) plus a constant; this is its
  // derivative in u.
  return -c[1] * Tb - (c[2] + 2 * c[3] / Tb) / (1 + c[2] / Tb + c[3] / (Tb * Tb));
}

}  // namespace

// The five sets have one type, so their order is the sole guard against a mix-up.
RouteTransportDippr::RouteTransportDippr(ParameterDippr7 kldip, ParameterDippr7 kvdip,
                                         ParameterDippr7 muldip, ParameterDippr7 muvdip,
                                         ParameterDippr7 sigdip, SurfaceTensionForm sigmaForm)
    : kldip_(kldip),
      kvdip_(kvdip),
      muldip_(muldip),
      muvdip_(muvdip),
      sigdip_(sigdip),
      sigmaForm_(sigmaForm) {}

RouteTransportDippr::~RouteTransportDippr() = default;

Value RouteTransportDippr::kl(const Value& T) const try {
  const double t = kelvin(T);
  const ParameterDippr7& c = kldip_;
  const double tmin = c[5], tmax = c[6];
  double k;
  // The ends themselves still use the equation. Outside, the helpers get the value and slope at
  // the crossed end, not at t.
  if (tmin > t)
    k = extrapolateTransportLeft(t, tmin, eq100(c, tmin), eq100slope(c, tmin));
  else if (t > tmax)
    k = extrapolateTransportRight(t, tmax, eq100(c, tmax), eq100slope(c, tmax));
  else
    k = eq100(c, t);
  return conductivityUnit()(k);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteTransportDippr::kv(const Value& T, const Value&) const try {
  const double t = kelvin(T);
  const ParameterDippr7& c = kvdip_;
  const double tmin = c[5], tmax = c[6];
  double k;
  // Same scheme as kl, with the conductivity of the vapour following equation 102; the pressure is
  // not used.
  if (tmin > t)
    k = extrapolateTransportLeft(t, tmin, eq102(c, tmin), eq102slope(c, tmin));
  else if (t > tmax)
    k = extrapolateTransportRight(t, tmax, eq102(c, tmax), eq102slope(c, tmax));
  else
    k = eq102(c, t);
  return conductivityUnit()(k);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteTransportDippr::muv(const Value& T, const Value&) const try {
  const double t = kelvin(T);
  const ParameterDippr7& c = muvdip_;
  const double tmin = c[5], tmax = c[6];
  double mu;
  // Outside the range, ln(mu) runs on as a straight line in 1/T, which keeps mu positive when its
  // end value is, and continuous since the exponent is 0 at tb. For c = {c1, 0.5, 0, 0}, tb = 1000
  // and t = 1250 the log slope is -500, so the factor is exp(-500 * (0.0008 - 0.001)) = exp(0.1),
  // about 1.105.
  if (tmin > t || t > tmax) {
    const double tb = tmin > t ? tmin : tmax;
    mu = eq102(c, tb) * std::exp(eq102logSlope(c, tb) * (1 / t - 1 / tb));
  } else {
    mu = eq102(c, t);
  }
  return viscosityUnit()(mu);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value RouteTransportDippr::mul(const Value& T) const {
  const char* const signature = __PRETTY_FUNCTION__;
  // These checks stand outside the try because requirePositive already names this signature;
  // inside, it would be appended a second time. Zero or negative T must be refused before the
  // divisions and the logarithm.
  ORVAN_ASSERT(muldip_[5] > 0.0);
  ORVAN_ASSERT(muldip_[6] > 0.0);
  requirePositive(T.toDouble(), signature, "TT.toDouble() > 0.0");
  try {
    const double t = kelvin(T);
    const ParameterDippr7& c = muldip_;
    // The exponent is ln(mu), so its derivative in 1/T gives the log slope used for the
    // continuation below.
    auto y = [&](double x) {
      return std::exp(c[0] + c[1] / x + c[2] * std::log(x) + c[3] * std::pow(x, c[4]));
    };
    const double tmin = c[5], tmax = c[6];
    double mu;
    if (tmin > t || t > tmax) {
      const double tb = tmin > t ? tmin : tmax;
      // d ln(mu)/d(1/T) at the crossed end
      const double S = c[1] - c[2] * tb - c[3] * c[4] * std::pow(tb, c[4] + 1);
      mu = y(tb) * std::exp(S * (1 / t - 1 / tb));
    } else {
      mu = y(t);
    }
    return viscosityUnit()(mu);
  } catch (Error& e) {
    e.append(signature);
    throw;
  }
}

Value RouteTransportDippr::sigma(const Value& T) const try {
  const double t = kelvin(T);
  const ParameterDippr7& c = sigdip_;
  const bool polynomial = sigmaForm_ == SurfaceTensionForm::polynomial100;
  // The polynomial form does not depend on the critical temperature, so Tc() is not asked for; the
  // 0.0 is then unused.
  const double tc = polynomial ? 0.0 : Tc().toDouble();
  // Exponent of the critical-temperature form, a cubic in the reduced temperature x.
  auto n = [&](double x) { return ((c[4] * x + c[3]) * x + c[2]) * x + c[1]; };
  auto y = [&](double temperature) {
    if (polynomial) return eq100(c, temperature);
    // x must not exceed 1: beyond tc the base 1 - x is negative and a fractional power of it is
    // NaN. With tmax at or below tc, the hold above the range prevents that.
    const double x = temperature / tc;
    return c[0] * std::pow(1 - x, n(x));
  };
  // dy/dT at a temperature of the range.
  auto slope = [&](double temperature) {
    if (polynomial) return eq100slope(c, temperature);
    // Derivative of ln(y) times y; it needs x below 1, for both the logarithm and the division.
    // With c[1] = 1.2, the higher coefficients 0, tc = 500 and temperature 300, x is 0.6 and the
    // slope is -1.2 / (500 * 0.4) = -0.006 times y per K.
    const double x = temperature / tc;
    return y(temperature) * ((c[2] + 2 * c[3] * x + 3 * c[4] * x * x) / tc * std::log(1 - x) -
                             n(x) / (tc * (1 - x)));
  };
  const double tmin = c[5], tmax = c[6];
  double s;
  // The two ends differ: above tmax the tension is constant, while below tmin it is continued from
  // the value and slope at tmin.
  if (t > tmax)
    s = y(tmax);  // held above the range
  else if (tmin > t)
    s = extrapolateTransportLeft(t, tmin, y(tmin), slope(tmin));
  else
    s = y(t);
  return tensionUnit()(s);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

#include "SaturationDippr.h"

#include <cmath>

#include "orvan/components/ParameterAntoine.h"
#include "orvan/components/RouteSaturation.h"
#include "orvan/components/RouteSupport.h"
#include "orvan/components/RouteVolumeLiquid.h"
#include "orvan/components/RouteVolumeVapor.h"
#include "orvan/utility/Assert.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

namespace {

// ln(P/Pa) of the extended Antoine equation and its temperature derivative, plain numbers.
double lnP(const ParameterAntoine& c, double x) {
  return c[0] + c[1] / (x + c[2]) + c[3] * x + c[4] * std::log(x) + c[5] * std::pow(x, c[6]);
}
double g(const ParameterAntoine& c, double x) {
  return -c[1] / ((x + c[2]) * (x + c[2])) + c[3] + c[4] / x + c[5] * c[6] * std::pow(x, c[6] - 1);
}

// Built once: the constants of the comparisons and results.
const Value& kelvin1() {
  static const Value v(1, "K");
  return v;
}
const Value& pascal0() {
  static const Value v(0, "Pa");
  return v;
}
const Value& pascal1() {
  static const Value v(1, "Pa");
  return v;
}

}  // namespace

void checkSaturationArguments(const ParameterAntoine& antoine_, const Value& T,
                              const char* signature) {
  ORVAN_ASSERT(antoine_[7] > 0.0);
  ORVAN_ASSERT(antoine_[8] > 0.0);
  requirePositive(T.toDouble(), signature, "T.toDouble() > 0.0");
}

Value antoinePsat(const ParameterAntoine& antoine_, double dhvl0, const Value& T, double* first,
                  double* second) {
  const ParameterAntoine& c = antoine_;
  const double t = T.toDouble();
  if (c[0] == 0.0) {  // no vapour pressure at all
    if (first) *first = 0.0;
    if (second) *second = 0.0;
    return pascal0();
  }
  const double tmin = c[7], tmax = c[8];
  Value x = T / kelvin1();

  if (T < kelvin1() * tmin) {
    const double pmin = std::exp(lnP(c, tmin));
    const double dHmin = r * tmin * tmin * g(c, tmin);
    const double a = (dHmin - dhvl0) / tmin;
    Value psat = pascal1() * (pmin * exp((dhvl0 / tmin - dhvl0 / x + a * log(x / tmin)) / r));
    const double p = psat.toDouble();
    const double h = (a / t + dhvl0 / (t * t)) / r;
    if (first) *first = p * h;
    if (second) *second = p * (h * h - (a / (t * t) + 2 * dhvl0 / (t * t * t)) / r);
    return psat;
  }
  if (T < kelvin1() * tmax) {
    Value lnp = c[0] + c[1] / (x + c[2]) + c[3] * x + c[4] * log(x) + c[5] * pow(x, c[6]);
    Value psat = pascal1() * exp(lnp);
    const double p = psat.toDouble();
    const double gt = g(c, t);
    if (first) *first = p * gt;
    if (second)
      *second = p * (gt * gt + 2 * c[1] / std::pow(t + c[2], 3) +
                     c[5] * c[6] * (c[6] - 1) * std::pow(t, c[6] - 2) - c[4] / (t * t));
    return psat;
  }
  const double pmax = std::exp(lnP(c, tmax));
  const double B = tmax * tmax * g(c, tmax);
  Value psat = pascal1() * (pmax * exp(B / tmax - B / x));
  const double p = psat.toDouble();
  if (first) *first = p * B / (t * t);
  if (second) *second = p * (B * B / (t * t * t * t) - 2 * B / (t * t * t));
  return psat;
}

Value lowPressureDhvl(double dhvl0) {
  static const FixedUnit molar("J/kmol");  // looked up once
  return molar(dhvl0);
}

Value clapeyronDhvl(const char* signature, const Diagnostic& bundle, const RouteSaturation& sat,
                    const RouteVolumeVapor& vapour, const RouteVolumeLiquid& liquid, double dhvl0,
                    const Value& Tc, const Value& T, double* first) {
  double d1 = 0.0, d2 = 0.0;
  Value ps = sat.psat(T, &d1, &d2);
  ORVAN_ROUTE_LOG(bundle, signature, 4, 13,
                  "psat = " << fullText(ps) << " dpsatdt = " << d1 << " d2psatdt2 = " << d2);
  static const Value negligible(1e-100, "Pa");
  if (ps < negligible) {
    if (first) *first = 0.0;
    return lowPressureDhvl(dhvl0);
  }
  double dRhovdT = 0.0, dRhovdP = 0.0, dRhol = 0.0;
  Value vv = One / vapour.rhov(T, ps, &dRhovdT, &dRhovdP);
  // Past the critical point there is no saturated liquid, and psat is an extrapolation that
  // climbs to hundreds of MPa, where a compressed-liquid route (water's) gets denser with
  // temperature: the liquid's heat capacity would turn negative (water near 800 K). The
  // liquid volume is held at the critical point there, as the DIPPR density routes hold
  // theirs past the end of their range.
  const bool critical = Tc.toDouble() > 0.0 && T.toDouble() > Tc.toDouble();
  Value vl = critical ? One / liquid.rhol(Tc, sat.psat(Tc, nullptr, nullptr), nullptr)
                      : One / liquid.rhol(T, ps, &dRhol);
  ORVAN_ROUTE_LOG(bundle, signature, 4, 13, "vv = " << printed(vv) << " vl = " << printed(vl));
  // Temperature derivatives of both densities along the saturation line. The liquid route
  // gives only its derivative at constant pressure; a compressible liquid (water) also moves
  // with psat, so its pressure slope is taken by a central difference, exact for a density
  // that does not depend on pressure.
  const double dRhov = dRhovdP * d1 + dRhovdT;
  if (first && !critical) {
    const Value h = ps * 1e-3;
    const double dRholdP =
        ((liquid.rhol(T, ps + h, nullptr) - liquid.rhol(T, ps - h, nullptr)) / (h * 2.0))
            .toDouble();
    dRhol += dRholdP * d1;
  }
  ORVAN_ROUTE_LOG(bundle, signature, 4, 13,
                  "dRhovdT = " << dRhovdT << " dRhovdP = " << dRhovdP << " dRhol = " << dRhol
                               << " dRhov = " << dRhov);
  const double deltav = (vv - vl).toDouble();
  const double vl2 = (vl * vl).toDouble();
  const double vv2 = (vv * vv).toDouble();
  const double t = T.toDouble();
  // The slope as a Value: number d1, derivatives d2 times those of T (chain rule), since
  // psat gives the slope only as a plain number.
  static const FixedUnit slope("Pa/K");  // looked up once
  Value Dpsatdt = slope((T.value() - t) * d2 + d1);
  Value result = (Dpsatdt * T) * (vv - vl);
  if (first) {
    *first = (vl2 * dRhol - vv2 * dRhov) * t * d1 + d2 * t * deltav + d1 * deltav;
    ORVAN_ROUTE_LOG(bundle, signature, 4, 13,
                    "derT = " << *first << " dhvl = " << fullText(result)
                              << " T*dpsatdt*(dRhol*vl2 - dRhov*vv2) + dpsatdt*deltav = "
                              << (vl2 * dRhol - vv2 * dRhov) * t * d1 + d1 * deltav
                              << " T*deltav*d2psatdt2 = " << t * deltav * d2
                              << " Dpsatdt = " << fullText(Dpsatdt));
  } else {
    ORVAN_ROUTE_LOG(bundle, signature, 4, 13, "dhvl = " << fullText(result));
  }
  return result;
}

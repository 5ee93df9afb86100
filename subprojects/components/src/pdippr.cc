/*
 * Bundles vapour pressure, heat of vaporisation and vapour and liquid properties for one
 * component. The constructor picks a vapour heat route and a liquid density route, and the
 * matching methods forward to them. Liquid enthalpy, entropy and heat capacity are then derived
 * from the vapour's values and the heat of vaporisation, which itself calls back into this
 * object's vapour pressure and densities.
 */
#include "orvan/components/pdippr.h"

#include "SaturationDippr.h"
#include "orvan/components/RouteHeatVaporDippr.h"
#include "orvan/components/RouteHeatVaporVolp.h"
#include "orvan/components/RouteSupport.h"
#include "orvan/components/RouteVolumeLiquidDippr.h"
#include "orvan/components/RouteVolumeLiquidWater.h"
#include "orvan/utility/Error.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

pdippr::pdippr(const Value& dhvl0, ParameterAntoine antoine, ParameterDippr7 cpig,
               ParameterDippr7 rhol)
    : antoine_(antoine), dhvl0(dhvl0.toDouble()) {
  // In the body this name means the parameter, with its unit; the member of the same name holds
  // just the number.
  dhvl0.checkuom("J/kg");
  // The routes receive this object as host and are owned by it, so the host outlives them.
  routeHeatVapor_ = std::make_unique<RouteHeatVaporDippr>(this, cpig);
  routeVolumeLiquid_ = std::make_unique<RouteVolumeLiquidDippr>(this, rhol);
}

pdippr::pdippr(const Value& dhvl0, ParameterAntoine antoine, ParameterVolp cp, ParameterDippr7 rhol)
    : antoine_(antoine), dhvl0(dhvl0.toDouble()) {
  dhvl0.checkuom("J/kg");
  routeHeatVapor_ = std::make_unique<RouteHeatVaporVolp>(this, cp);
  routeVolumeLiquid_ = std::make_unique<RouteVolumeLiquidDippr>(this, rhol);
}

pdippr::pdippr(const Value& dhvl0, ParameterAntoine antoine, ParameterVolp cp)
    : antoine_(antoine), dhvl0(dhvl0.toDouble()) {
  dhvl0.checkuom("J/kg");
  routeHeatVapor_ = std::make_unique<RouteHeatVaporVolp>(this, cp);
  // The water route needs no coefficients, but unlike the DIPPR one its density depends on
  // pressure.
  routeVolumeLiquid_ = std::make_unique<RouteVolumeLiquidWater>(this);
}

// The unique_ptr members need complete route types to delete them.
pdippr::~pdippr() = default;

// The forwarding methods dereference without a check; each constructor must therefore set both
// routes.
Value pdippr::hv(const Value& T, const Value& P) const { return routeHeatVapor_->hv(T, P); }
Value pdippr::sv(const Value& T, const Value& P) const { return routeHeatVapor_->sv(T, P); }
Value pdippr::cpv(const Value& T, const Value& P) const { return routeHeatVapor_->cpv(T, P); }
Value pdippr::rhol(const Value& T, const Value& P, double* first) const {
  return routeVolumeLiquid_->rhol(T, P, first);
}

Value pdippr::psat(const Value& T, double* first, double* second) const {
  const char* const signature = __PRETTY_FUNCTION__;
  // Kept outside the try: a bad T is already reported under this signature and would otherwise get
  // it twice.
  checkSaturationArguments(antoine_, T, signature);
  try {
    return antoinePsat(antoine_, dhvl0, T, first, second);
  } catch (Error& e) {
    e.append(signature);
    throw;
  }
}

Value pdippr::dhvl(const Value& T, double* first) const try {
  const char* const signature = __PRETTY_FUNCTION__;
  // The same object serves as logger, vapour pressure, vapour and liquid source.
  return clapeyronDhvl(signature, *this, *this, *this, *this, dhvl0, Tc(), T, first);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value pdippr::hl(const Value& T, const Value&) const try {
  const char* const signature = __PRETTY_FUNCTION__;
  static const Value kelvin0(0, "K");
  (void)(T - kelvin0);  // T must be a temperature
  // The system pressure is ignored; the liquid is taken as saturated at T. When antoine_[0] is 0,
  // psat is 0 Pa and dhvl returns dhvl0.
  Value ps = psat(T, nullptr, nullptr);
  ORVAN_ROUTE_LOG(*this, signature, 5, 14,
                  "p1 = " << printed(ps) << " hv(TT, p1) = " << printed(hv(T, ps))
                          << " dhvl(TT) = " << printed(dhvl(T, nullptr)));
  return hv(T, ps) - dhvl(T, nullptr);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value pdippr::sl(const Value& T, const Value&) const try {
  // The saturated liquid is the reference, as for hl: its entropy is the vapour's at psat(T)
  // less dhvl/T, whatever the system pressure (the vapour's -R ln P is no liquid's). A psat
  // that underflows is held at the smallest normal number so the entropy stays finite.
  Value ps = psat(T, nullptr, nullptr);
  // Its logarithm is about -708.4, where that of 0 would be infinite.
  static const Value smallest(2.2250738585072014e-308, "Pa");
  if (ps < smallest) ps = smallest;
  return sv(T, ps) - dhvl(T, nullptr) / T;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value pdippr::cpl(const Value& T, const Value&) const try {
  const char* const signature = __PRETTY_FUNCTION__;
  double d = 0.0;
  (void)dhvl(T, &d);
  ORVAN_ROUTE_LOG(*this, signature, 4, 13,
                  "cpv(TT, p1) = " << printed(cpv(T, P0)) << " dhvl(TT) = "
                                   << printed(dhvl(T, nullptr)) << " derT = " << d);
  static const FixedUnit heatCapacity("J/(kmol*K)");  // looked up once
  // Slope of hl = hv - dhvl. As dhvl normally falls with T, d is negative and raises the result:
  // cpv = 34000 and d = -42000 give 76000.
  return cpv(T, P0) - heatCapacity(d);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

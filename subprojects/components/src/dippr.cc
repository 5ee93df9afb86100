#include "orvan/components/dippr.h"

#include "SaturationDippr.h"
#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Error.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

namespace {

// Built once: the constants of the unit checks and results.
const Value& kelvin0() {
  static const Value v(0, "K");
  return v;
}
// The smallest normal pressure.
const Value& pascalTiny() {
  static const Value v(2.2250738585072014e-308, "Pa");
  return v;
}
const FixedUnit& entropyUnit() {
  static const FixedUnit u("J/(kmol*K)");
  return u;
}

}  // namespace

dippr::dippr(const Value& dhvl0, ParameterAntoine antoine, ParameterDippr7 cpig,
             ParameterDippr7 rhol)
    : RouteHeatVaporDippr(nullptr, cpig),
      RouteVolumeLiquidDippr(nullptr, rhol),
      antoine_(antoine),
      dhvl0(dhvl0.toDouble()) {
  dhvl0.checkuom("J/kg");
  RouteHeatVaporDippr::sethost(this);
  RouteVolumeLiquidDippr::sethost(this);
}

dippr::~dippr() = default;

Value dippr::psat(const Value& T, double* first, double* second) const {
  const char* const signature = __PRETTY_FUNCTION__;
  checkSaturationArguments(antoine_, T, signature);
  try {
    return antoinePsat(antoine_, dhvl0, T, first, second);
  } catch (Error& e) {
    e.append(signature);
    throw;
  }
}

Value dippr::dhvl(const Value& T, double* first) const try {
  const char* const signature = __PRETTY_FUNCTION__;
  return clapeyronDhvl(signature, *this, *this, *this, *this, dhvl0, Tc(), T, first);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value dippr::hl(const Value& T, const Value&) const try {
  const char* const signature = __PRETTY_FUNCTION__;
  ORVAN_ROUTE_LOG(*this, signature, 3, 12, "Entered with T = " << printed(T));
  (void)(T - kelvin0());  // T must be a temperature
  Value ps = psat(T, nullptr, nullptr);
  ORVAN_ROUTE_LOG(*this, signature, 4, 13,
                  "psat = " << printed(ps) << " hv = " << printed(hv(T, ps))
                            << " dhvl = " << printed(dhvl(T, nullptr)));
  return hv(T, ps) - dhvl(T, nullptr);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value dippr::sl(const Value& T, const Value&) const try {
  // The saturated liquid is the reference, as for hl: its entropy is the vapour's at psat(T)
  // less dhvl/T, whatever the system pressure (the vapour's -R ln P is no liquid's). A psat
  // that underflows is held at the smallest normal number so the entropy stays finite.
  Value ps = psat(T, nullptr, nullptr);
  if (ps < pascalTiny()) ps = pascalTiny();
  return sv(T, ps) - dhvl(T, nullptr) / T;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value dippr::cpl(const Value& T, const Value&) const try {
  double d = 0.0;
  (void)dhvl(T, &d);
  return cpv(T, P0) - entropyUnit()(d);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

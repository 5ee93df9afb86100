/*
 * Assembles a component from DIPPR coefficient sets by handing them to the heat, density,
 * saturation and transport routes it inherits. Its own calculation is the vapour-liquid K-value,
 * taken from a Henry pressure for gases and from the vapour pressure otherwise.
 */
#include "orvan/components/ComponentDippr.h"

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Error.h"

namespace {
// Built once: the unit constants of the Henry pressure (a unit text is looked up only here,
// not at every call).
const Value& henryNumerator() {
  static const Value v(1000000, "Pa");
  return v;
}
// Gives the plain number henry_[1] the unit K, so that its product with 1/T is dimensionless and
// exp accepts it.
const Value& kelvin1() {
  static const Value v(1, "K");
  return v;
}
}  // namespace

// The seven sets share one type, so a swapped pair still compiles. p1 and p2 are heat capacity and
// liquid density; p3 to p7 are liquid and vapour conductivity, liquid and vapour viscosity, and
// surface tension.
ComponentDippr::ComponentDippr(std::string name, const Value& mw, const Value& Pc, const Value& Tc,
                               const Value& rhoc, const Value& diffvol, const Value& vb,
                               const Value& dh0, const Value& dg0, const Value& dhvl0,
                               const Value& zc, const Value& omega, ParameterAntoine antoine,
                               ParameterDippr7 p1, ParameterDippr7 p2, ParameterDippr7 p3,
                               ParameterDippr7 p4, ParameterDippr7 p5, ParameterDippr7 p6,
                               ParameterDippr7 p7, ParameterHenry henry,
                               SurfaceTensionForm sigmaForm)
    : ORVAN_DIPPR_ROUTE_BASES(p1, p2),
      ComponentGeneric(std::move(name)),
      ComponentBase(mw, Pc, Tc, rhoc, diffvol, vb, dh0, dg0, zc, omega),
      dippr(dhvl0, antoine, p1, p2),
      RouteTransportDippr(p3, p4, p5, p6, p7, sigmaForm),
      gas_(henry != 0),
      henry_(henry) {
  // The heat route reads dh0 and dg0 through this pointer, so it must be set before hv or sv is
  // called.
  RouteHeatVaporDippr::sethost(this);
  RouteVolumeLiquidDippr::sethost(this);
}

// Unpacks the record in the positional order of the constructor above; keep the two in step.
ComponentDippr::ComponentDippr(std::string name, const DipprData& d)
    : ComponentDippr(std::move(name), d.mw, d.Pc, d.Tc, d.rhoc, d.diffvol, d.vb, d.dh0, d.dg0,
                     d.dhvl0, d.zc, d.omega, d.antoine, d.cpig, d.dnldip, d.kldip, d.kvdip,
                     d.muldip, d.muvdip, d.sigdip, d.henry, d.sigmaForm) {}

ComponentDippr::~ComponentDippr() = default;

Value ComponentDippr::kvli(const Value& T, const Value& P) const try {
  const char* signature = __PRETTY_FUNCTION__;
  ORVAN_ROUTE_LOG(*this, signature, 3, 7, "Entered");
  Value ps;
  // At T = T0 the exponent is 0, so henry_[0] = 0.01 gives ps = 1e6 / 0.180153, about 5.55e6 Pa.
  if (gas_) {
    // Henry pressure: k0 in its stored form (the data bank's number / 100); 18.0153 is the
    // molar mass of water.
    ps = henryNumerator() / ((henry_[0] * 18.0153) * exp(kelvin1() * henry_[1] * (1 / T - 1 / T0)));
    ORVAN_ROUTE_LOG(*this, signature, 6, 10, "ps Henry = " << printed(ps));
  } else {
    ps = psat(T, nullptr, nullptr);
    ORVAN_ROUTE_LOG(*this, signature, 6, 10, "ps = " << printed(ps));
  }
  return ps / P;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

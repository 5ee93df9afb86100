/*
 * Assembles the pdippr kind of component from its coefficient sets, with three constructors that
 * differ in how much a ParameterVolp replaces. All three pass five sets to the transport route and
 * the rest to the pdippr base, then note whether Henry data were given. That flag decides in kvli
 * between a Henry pressure and the vapour pressure.
 */
#include "orvan/components/ComponentPdippr.h"

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Error.h"

namespace {
// Built once: the unit constants of the Henry pressure (a unit text is looked up only here,
// not at every call).
const Value& henryNumerator() {
  static const Value v(100000000, "Pa");
  return v;
}
// henry_[1] is a plain number; multiplying by 1 K cancels the unit of 1/T before exp.
const Value& kelvin1() {
  static const Value v(1, "K");
  return v;
}
}  // namespace

// Without a ParameterVolp, p1 and p2 go to the pdippr base and p3 to p7 to transport.
ComponentPdippr::ComponentPdippr(std::string name, const Value& mw, const Value& Pc,
                                 const Value& Tc, const Value& rhoc, const Value& diffvol,
                                 const Value& vb, const Value& dh0, const Value& dg0,
                                 const Value& dhvl0, const Value& zc, const Value& omega,
                                 ParameterAntoine antoine, ParameterDippr7 p1, ParameterDippr7 p2,
                                 ParameterDippr7 p3, ParameterDippr7 p4, ParameterDippr7 p5,
                                 ParameterDippr7 p6, ParameterDippr7 p7, ParameterHenry henry)
    : ComponentGeneric(std::move(name)),
      ComponentBase(mw, Pc, Tc, rhoc, diffvol, vb, dh0, dg0, zc, omega),
      pdippr(dhvl0, antoine, p1, p2),
      RouteTransportDippr(p3, p4, p5, p6, p7),
      gas_(henry != 0),
      henry_(henry) {}

// Here volp takes the place of one set: p1 goes to the pdippr base and transport starts at p2.
// Leaving out one of the six sets still compiles, because the call then matches the constructor
// below and the sets shift by one place.
ComponentPdippr::ComponentPdippr(std::string name, const Value& mw, const Value& Pc,
                                 const Value& Tc, const Value& rhoc, const Value& diffvol,
                                 const Value& vb, const Value& dh0, const Value& dg0,
                                 const Value& dhvl0, const Value& zc, const Value& omega,
                                 ParameterAntoine antoine, ParameterVolp volp, ParameterDippr7 p1,
                                 ParameterDippr7 p2, ParameterDippr7 p3, ParameterDippr7 p4,
                                 ParameterDippr7 p5, ParameterDippr7 p6, ParameterHenry henry)
    : ComponentGeneric(std::move(name)),
      ComponentBase(mw, Pc, Tc, rhoc, diffvol, vb, dh0, dg0, zc, omega),
      pdippr(dhvl0, antoine, volp, p1),
      RouteTransportDippr(p2, p3, p4, p5, p6),
      gas_(henry != 0),
      henry_(henry) {}

// With volp and five sets, the pdippr base gets no DIPPR set and transport starts at p1.
ComponentPdippr::ComponentPdippr(std::string name, const Value& mw, const Value& Pc,
                                 const Value& Tc, const Value& rhoc, const Value& diffvol,
                                 const Value& vb, const Value& dh0, const Value& dg0,
                                 const Value& dhvl0, const Value& zc, const Value& omega,
                                 ParameterAntoine antoine, ParameterVolp volp, ParameterDippr7 p1,
                                 ParameterDippr7 p2, ParameterDippr7 p3, ParameterDippr7 p4,
                                 ParameterDippr7 p5, ParameterHenry henry)
    : ComponentGeneric(std::move(name)),
      ComponentBase(mw, Pc, Tc, rhoc, diffvol, vb, dh0, dg0, zc, omega),
      pdippr(dhvl0, antoine, volp),
      RouteTransportDippr(p1, p2, p3, p4, p5),
      gas_(henry != 0),
      henry_(henry) {}

ComponentPdippr::~ComponentPdippr() = default;

// Returns ps / P. An Error raised on the way gets this signature appended and is thrown on, so its
// text shows the call path.
Value ComponentPdippr::kvli(const Value& T, const Value& P) const try {
  const char* signature = __PRETTY_FUNCTION__;
  ORVAN_ROUTE_LOG(*this, signature, 3, 7, "Entered for " << name());
  Value ps;
  // With henry_[0] = 0.01 and T = T0 the exponent is 0 and ps = 1e8 / 0.180153, about 5.55e8 Pa.
  if (gas_) {
    ORVAN_ROUTE_LOG(*this, signature, 4, 8, "Henry; T = " << printed(T));
    // The numerator is 1e8 Pa here, 100 times that of ComponentDippr, as the data bank
    // of this kind expects; the two kinds are kept as they are.
    ps = henryNumerator() / ((henry_[0] * 18.0153) * exp(kelvin1() * henry_[1] * (1 / T - 1 / T0)));
  } else {
    ORVAN_ROUTE_LOG(*this, signature, 4, 8, "Non-Henry; T = " << printed(T));
    ps = psat(T, nullptr, nullptr);
  }
  return ps / P;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

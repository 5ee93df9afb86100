#pragma once
// A fluid component described by DIPPR correlations: extended Antoine vapour pressure,
// DIPPR 107 ideal-gas heat capacity, DIPPR 105 liquid density, five DIPPR transport sets,
// and optionally Henry's-law solubility in water in place of the vapour pressure.
//
// Building a class derived from ComponentDippr (a catalogue member):
// the ideal-gas heat route and the liquid-density route are virtual bases without default
// constructors, and C++ builds virtual bases from the most-derived class only. Every class
// derived from ComponentDippr must therefore begin its constructor's initialiser list with
// ORVAN_DIPPR_ROUTE_BASES(cpig, dnldip), from the same two sets it passes on:
//
//   class propane : public ComponentDippr {
//   public:
//     explicit propane(std::string name)
//         : ORVAN_COMPONENT_DIPPR(std::move(name), propaneData()) {}
//   };
//
// where propaneData() returns the member's DipprData (a table of literals). The macro
// evaluates its data argument three times, so pass a plain function call or an object.
// ComponentDippr gives the routes this component as host once it is built.
#include <string>

#include "orvan/components/ComponentBase.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ParameterAntoine.h"
#include "orvan/components/ParameterDippr7.h"
#include "orvan/components/ParameterHenry.h"
#include "orvan/components/RouteHeatSolidDummy.h"
#include "orvan/components/RouteTransportDippr.h"
#include "orvan/components/RouteVolumeSolidDummy.h"
#include "orvan/components/dippr.h"
#include "orvan/value/Value.h"

// Initialisers of the two virtual route bases, for the initialiser list of every class
// derived from ComponentDippr (and of ComponentDippr itself).
#define ORVAN_DIPPR_ROUTE_BASES(cpig, dnldip) \
  RouteHeatVaporDippr(nullptr, (cpig)), RouteVolumeLiquidDippr(nullptr, (dnldip))

// The whole initialiser list of a member built from a DipprData.
#define ORVAN_COMPONENT_DIPPR(name, data) \
  ORVAN_DIPPR_ROUTE_BASES((data).cpig, (data).dnldip), ComponentDippr((name), (data))

// Everything a DIPPR fluid is built from, in constructor order.
struct DipprData {
  Value mw;       // kg/kmol
  Value Pc;       // Pa
  Value Tc;       // K
  Value rhoc;     // kg/m3
  Value diffvol;  // dimensionless
  Value vb;       // m3/kmol
  Value dh0;      // J/kmol
  Value dg0;      // J/kmol
  Value dhvl0;    // labelled "J/kg"; the number is an enthalpy of vaporisation in J/kmol
  Value zc;       // dimensionless
  Value omega;    // dimensionless
  ParameterAntoine antoine;
  ParameterDippr7 cpig;    // ideal-gas heat capacity, DIPPR 107
  ParameterDippr7 dnldip;  // liquid density, DIPPR 105
  ParameterDippr7 kldip;   // liquid conductivity, DIPPR 100
  ParameterDippr7 kvdip;   // gas conductivity, DIPPR 102
  ParameterDippr7 muldip;  // liquid viscosity, DIPPR 101
  ParameterDippr7 muvdip;  // gas viscosity, DIPPR 102
  ParameterDippr7 sigdip;  // surface tension, in the form sigmaForm
  ParameterHenry henry;    // ParameterHenry(0): not a dissolved gas
  SurfaceTensionForm sigmaForm = SurfaceTensionForm::reduced106;
};

class ComponentDippr : public ComponentGeneric,
                       public ComponentBase,
                       public RouteHeatSolidDummy,
                       public RouteVolumeSolidDummy,
                       public dippr,
                       public RouteTransportDippr {
public:
  // p1: ideal-gas heat capacity, p2: liquid density, p3..p7: liquid conductivity, gas
  // conductivity, liquid viscosity, gas viscosity, surface tension.
  ComponentDippr(std::string name, const Value& mw, const Value& Pc, const Value& Tc,
                 const Value& rhoc, const Value& diffvol, const Value& vb, const Value& dh0,
                 const Value& dg0, const Value& dhvl0, const Value& zc, const Value& omega,
                 ParameterAntoine antoine, ParameterDippr7 p1, ParameterDippr7 p2,
                 ParameterDippr7 p3, ParameterDippr7 p4, ParameterDippr7 p5, ParameterDippr7 p6,
                 ParameterDippr7 p7, ParameterHenry henry,
                 SurfaceTensionForm sigmaForm = SurfaceTensionForm::reduced106);
  ComponentDippr(std::string name, const DipprData& data);
  ~ComponentDippr() override;

  // psat/P, or with a Henry set 1e6 Pa/(k0*18.0153*exp(B*(1/T - 1/298.15 K)))/P.
  Value kvli(const Value& T, const Value& P) const override;
  bool isSolid() const override { return false; }
  bool isGas() const override { return gas_; }

  const ParameterHenry& henry() const { return henry_; }

private:
  bool gas_;
  ParameterHenry henry_;
};

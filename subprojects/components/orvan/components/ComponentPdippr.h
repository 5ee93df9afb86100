#pragma once
// A DIPPR fluid whose vapour heat route and liquid-density route are held objects (see
// pdippr.h): the water component takes its heat capacity from a polynomial and its liquid
// density from the dedicated water route. It has no virtual route base to initialise, so
// a derived class needs nothing beyond calling one of these constructors.
#include <string>

#include "orvan/components/ComponentBase.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ParameterAntoine.h"
#include "orvan/components/ParameterDippr7.h"
#include "orvan/components/ParameterHenry.h"
#include "orvan/components/ParameterVolp.h"
#include "orvan/components/RouteHeatSolidDummy.h"
#include "orvan/components/RouteTransportDippr.h"
#include "orvan/components/RouteVolumeSolidDummy.h"
#include "orvan/components/pdippr.h"
#include "orvan/value/Value.h"

class ComponentPdippr : public ComponentGeneric,
                        public ComponentBase,
                        public RouteHeatSolidDummy,
                        public RouteVolumeSolidDummy,
                        public pdippr,
                        public RouteTransportDippr {
public:
  // Held DIPPR 107 heat route from p1, DIPPR 105 liquid density from p2, transport p3..p7.
  ComponentPdippr(std::string name, const Value& mw, const Value& Pc, const Value& Tc,
                  const Value& rhoc, const Value& diffvol, const Value& vb, const Value& dh0,
                  const Value& dg0, const Value& dhvl0, const Value& zc, const Value& omega,
                  ParameterAntoine antoine, ParameterDippr7 p1, ParameterDippr7 p2,
                  ParameterDippr7 p3, ParameterDippr7 p4, ParameterDippr7 p5, ParameterDippr7 p6,
                  ParameterDippr7 p7, ParameterHenry henry);
  // Polynomial heat route from volp, DIPPR 105 liquid density from p1, transport p2..p6.
  ComponentPdippr(std::string name, const Value& mw, const Value& Pc, const Value& Tc,
                  const Value& rhoc, const Value& diffvol, const Value& vb, const Value& dh0,
                  const Value& dg0, const Value& dhvl0, const Value& zc, const Value& omega,
                  ParameterAntoine antoine, ParameterVolp volp, ParameterDippr7 p1,
                  ParameterDippr7 p2, ParameterDippr7 p3, ParameterDippr7 p4, ParameterDippr7 p5,
                  ParameterDippr7 p6, ParameterHenry henry);
  // Polynomial heat route from volp, the water liquid density, transport p1..p5.
  ComponentPdippr(std::string name, const Value& mw, const Value& Pc, const Value& Tc,
                  const Value& rhoc, const Value& diffvol, const Value& vb, const Value& dh0,
                  const Value& dg0, const Value& dhvl0, const Value& zc, const Value& omega,
                  ParameterAntoine antoine, ParameterVolp volp, ParameterDippr7 p1,
                  ParameterDippr7 p2, ParameterDippr7 p3, ParameterDippr7 p4, ParameterDippr7 p5,
                  ParameterHenry henry);
  ~ComponentPdippr() override;

  // psat/P, or with a Henry set 1e8 Pa/(k0*18.0153*exp(B*(1/T - 1/298.15 K)))/P.
  Value kvli(const Value& T, const Value& P) const override;
  bool isSolid() const override { return false; }
  bool isGas() const override { return gas_; }

  const ParameterHenry& henry() const { return henry_; }

private:
  bool gas_;
  ParameterHenry henry_;
};

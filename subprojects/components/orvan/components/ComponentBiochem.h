#pragma once
// Food and biochemical pseudo-components (protein, lipid, fibre, carbohydrate, ash): never
// in the vapour, heat capacity and density from Choi-Okos correlations, transport from
// reference values at 293.15 K with fixed temperature laws; every other constant is that of
// water.
#include <string>

#include "orvan/components/ChoiOkos.h"
#include "orvan/components/ComponentBase.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ParameterHenry.h"
#include "orvan/components/RouteHeatVaporDummy.h"
#include "orvan/components/RouteSaturationDummy.h"
#include "orvan/components/RouteTransportSimple.h"
#include "orvan/components/RouteVolumeVaporDummy.h"

class ComponentBiochem : public ComponentGeneric,
                         public ComponentBase,
                         public RouteSaturationDummy,
                         public RouteHeatVaporDummy,
                         public RouteTransportSimple,
                         public RouteVolumeVaporDummy,
                         public ChoiOkos {
public:
  // Transport reference values at 293.15 K: gas viscosity, liquid viscosity, gas
  // conductivity, liquid conductivity, surface tension. cp in J/(kg*K) and rho in kg/m3 over
  // the temperature in degrees Celsius.
  ComponentBiochem(std::string name, const Value& MW, Value muv, Value mul, Value kv, Value kl,
                   Value sigma, ParameterChoiOkos cp, ParameterChoiOkos rho);
  ~ComponentBiochem() override;
  // The Choi-Okos routes hold a pointer to this very object: a copy would read the
  // original's molar mass, and after its end freed memory.
  ComponentBiochem(const ComponentBiochem&) = delete;
  ComponentBiochem& operator=(const ComponentBiochem&) = delete;

  // The dimensionless 1e-20 without derivatives (not 0: condensed phases take its log).
  Value kvli(const Value& T, const Value& P) const override;
  bool isSolid() const override { return true; }

private:
  ParameterHenry henry_{0};  // never a dissolved gas
};

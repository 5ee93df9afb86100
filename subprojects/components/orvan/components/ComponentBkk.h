#pragma once
// A material that melts: separate Barin-type groups for the solid and the liquid.
// Non-volatile (kvli 1e-20), vapour, saturation and transport from the placeholder routes,
// both densities 1000/18 kmol/m3. dh0 and dg0 come from the solid group at 298.15 K; the
// liquid group plays no part in them.
#include <string>
#include <vector>

#include "orvan/components/ComponentBase.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/RouteHeatLiquidBkk.h"
#include "orvan/components/RouteHeatSolidBkk.h"
#include "orvan/components/RouteHeatVaporDummy.h"
#include "orvan/components/RouteSaturationDummy.h"
#include "orvan/components/RouteTransportDummy.h"
#include "orvan/components/RouteVolumeSolidDummy.h"
#include "orvan/components/RouteVolumeVaporDummy.h"

class ComponentBkk : public ComponentGeneric,
                     public ComponentBase,
                     public RouteSaturationDummy,
                     public RouteHeatVaporDummy,
                     public RouteTransportDummy,
                     public RouteVolumeVaporDummy,
                     public RouteVolumeSolidDummy,
                     public virtual RouteVolumeLiquid,
                     public RouteHeatLiquidBkk,
                     public RouteHeatSolidBkk {
public:
  // liquid first, then solid; each list in an order in which every set touches the range
  // of those before it.
  ComponentBkk(std::string name, const Value& MW, std::vector<ParameterBkk> liquid,
               std::vector<ParameterBkk> solid);
  ~ComponentBkk() override;

  Value kvli(const Value& T, const Value& P) const override;
  bool isSolid() const override { return true; }
  Value rhol(const Value& T, const Value& P, double* first) const override;
};

#pragma once
// An inorganic solid: heat properties from up to seven Barin-type sets, its melt treated as
// the solid. Non-volatile (kvli 1e-20), vapour, saturation and transport from the
// placeholder routes, both densities 1000/18 kmol/m3. dh0 and dg0 are the group's enthalpy
// and Gibbs energy at 298.15 K: with sets on the formation scale, the formation values.
#include <string>

#include "orvan/components/ComponentBase.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/RouteHeatLiquidDummySolidBkk.h"
#include "orvan/components/RouteHeatVaporDummy.h"
#include "orvan/components/RouteSaturationDummy.h"
#include "orvan/components/RouteTransportDummy.h"
#include "orvan/components/RouteVolumeSolidDummy.h"
#include "orvan/components/RouteVolumeVaporDummy.h"

class ComponentSolid : public ComponentGeneric,
                       public ComponentBase,
                       public RouteSaturationDummy,
                       public RouteHeatVaporDummy,
                       public RouteTransportDummy,
                       public RouteVolumeVaporDummy,
                       public RouteVolumeSolidDummy,
                       public virtual RouteVolumeLiquid,
                       public RouteHeatLiquidDummySolidBkk {
public:
  // Sets in argument order, each touching the range of those before it; pass
  // ParameterBkk::Zero for the sets not needed (those after the first Zero are ignored).
  ComponentSolid(std::string name, const Value& MW, const ParameterBkk& p1, const ParameterBkk& p2,
                 const ParameterBkk& p3, const ParameterBkk& p4, const ParameterBkk& p5,
                 const ParameterBkk& p6, const ParameterBkk& p7);
  ~ComponentSolid() override;

  // The dimensionless 1e-20 without derivatives: ln kvli must stay finite in flashes.
  Value kvli(const Value& T, const Value& P) const override;
  bool isSolid() const override { return solid_; }
  // The solid's density.
  Value rhol(const Value& T, const Value& P, double* first) const override;

private:
  bool solid_;
};

#pragma once
// The DIPPR route bundle of a fluid component: vapour pressure (extended Antoine with
// Clausius-Clapeyron extensions), Clapeyron enthalpy of vaporisation, and liquid heats as
// ideal-gas heats minus the vaporisation terms. It brings the ideal-gas heat route, the
// DIPPR liquid density and the ideal-gas vapour density as virtual bases.
//
// The two route bases have no default constructor: the most-derived class initialises them
// (see ORVAN_DIPPR_ROUTE_BASES in ComponentDippr.h). The constants are left to the kind.
#include "orvan/components/ParameterAntoine.h"
#include "orvan/components/ParameterDippr7.h"
#include "orvan/components/RouteHeatLiquid.h"
#include "orvan/components/RouteHeatVaporDippr.h"
#include "orvan/components/RouteSaturation.h"
#include "orvan/components/RouteVolumeLiquidDippr.h"
#include "orvan/components/RouteVolumeVaporIdeal.h"

class dippr : public virtual ComponentInterface,
              public virtual RouteSaturation,
              public virtual RouteHeatLiquid,
              public virtual RouteHeatVaporDippr,
              public virtual RouteVolumeLiquidDippr,
              public virtual RouteVolumeVaporIdeal {
public:
  // dhvl0 must carry "J/kg" (ErrorUnit otherwise); its number is used as the enthalpy of
  // vaporisation at 0 K in J/kmol. cpig and rhol serve only when dippr is itself the
  // most-derived class.
  dippr(const Value& dhvl0, ParameterAntoine antoine, ParameterDippr7 cpig, ParameterDippr7 rhol);
  ~dippr() override;

  Value psat(const Value& T, double* first, double* second) const override;
  Value dhvl(const Value& T, double* first) const override;
  // Vapour enthalpy at the saturation pressure minus dhvl; independent of P.
  Value hl(const Value& T, const Value& P) const override;
  Value sl(const Value& T, const Value& P) const override;
  Value cpl(const Value& T, const Value& P) const override;

  const ParameterAntoine& antoine() const { return antoine_; }

protected:
  ParameterAntoine antoine_;
  double dhvl0;
};

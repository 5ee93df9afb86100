#pragma once
// The DIPPR route bundle with held routes: the same saturation and liquid-heat formulas
// as dippr, but the vapour heat route and the liquid-density route are objects it creates
// and owns, chosen by the constructor (the water component takes a heat-capacity
// polynomial and the dedicated water density).
#include <memory>

#include "orvan/components/ParameterAntoine.h"
#include "orvan/components/ParameterDippr7.h"
#include "orvan/components/ParameterVolp.h"
#include "orvan/components/RouteHeatLiquid.h"
#include "orvan/components/RouteHeatVapor.h"
#include "orvan/components/RouteSaturation.h"
#include "orvan/components/RouteVolumeLiquid.h"
#include "orvan/components/RouteVolumeVaporIdeal.h"

class pdippr : public virtual ComponentInterface,
               public virtual RouteSaturation,
               public virtual RouteHeatLiquid,
               public virtual RouteHeatVapor,
               public virtual RouteVolumeLiquid,
               public virtual RouteVolumeVaporIdeal {
public:
  // dhvl0 must carry "J/kg" (ErrorUnit before anything is created). The held routes get
  // this component as host.
  // DIPPR 107 heat capacity and DIPPR 105 liquid density:
  pdippr(const Value& dhvl0, ParameterAntoine antoine, ParameterDippr7 cpig, ParameterDippr7 rhol);
  // Polynomial heat capacity and DIPPR 105 liquid density:
  pdippr(const Value& dhvl0, ParameterAntoine antoine, ParameterVolp cp, ParameterDippr7 rhol);
  // Polynomial heat capacity and the liquid density of water:
  pdippr(const Value& dhvl0, ParameterAntoine antoine, ParameterVolp cp);
  ~pdippr() override;
  pdippr(const pdippr&) = delete;
  pdippr& operator=(const pdippr&) = delete;

  Value psat(const Value& T, double* first, double* second) const override;
  Value dhvl(const Value& T, double* first) const override;
  // Forwarded to the held routes.
  Value hv(const Value& T, const Value& P) const override;
  Value sv(const Value& T, const Value& P) const override;
  Value cpv(const Value& T, const Value& P) const override;
  Value rhol(const Value& T, const Value& P, double* first) const override;
  Value hl(const Value& T, const Value& P) const override;
  Value sl(const Value& T, const Value& P) const override;
  Value cpl(const Value& T, const Value& P) const override;

  const ParameterAntoine& antoine() const { return antoine_; }
  const RouteHeatVapor& heatVaporRoute() const { return *routeHeatVapor_; }
  const RouteVolumeLiquid& volumeLiquidRoute() const { return *routeVolumeLiquid_; }

protected:
  ParameterAntoine antoine_;
  double dhvl0;
  std::unique_ptr<RouteHeatVapor> routeHeatVapor_;
  std::unique_ptr<RouteVolumeLiquid> routeVolumeLiquid_;
};

#pragma once
// Liquid molar density from DIPPR equation 105, rho = c1 / c2^(1 + (1 - T/c3)^c4) kmol/m3,
// held at its end values outside (Tmin, Tmax); the constant c1 when c3 is 0.
//
// It has no default constructor: as a virtual base of the DIPPR bundle every most-derived
// class initialises it (see ComponentDippr.h).
#include "orvan/components/ParameterDippr7.h"
#include "orvan/components/RouteVolumeLiquid.h"

class ComponentInterface;

class RouteVolumeLiquidDippr : public virtual RouteVolumeLiquid {
public:
  RouteVolumeLiquidDippr(ComponentInterface* host, ParameterDippr7 dnldip);
  ~RouteVolumeLiquidDippr() override;

  void sethost(ComponentInterface* host) { host_ = host; }
  const ParameterDippr7& parameters() const { return dnldip_; }
  ComponentInterface* host() const { return host_; }

  Value rhol(const Value& T, const Value& P, double* first) const override;

private:
  ParameterDippr7 dnldip_;
  ComponentInterface* host_;  // kept for the component; the density does not read it
};

#pragma once
// Liquid molar density of water from the triple point to 1015 K: a cubic in T for the
// density at 1e8 Pa, corrected linearly in P below 1e8 Pa and by a power law above.
#include "orvan/components/RouteVolumeLiquid.h"

class ComponentInterface;

class RouteVolumeLiquidWater : public virtual RouteVolumeLiquid {
public:
  explicit RouteVolumeLiquidWater(ComponentInterface* host) : host_(host) {}
  ~RouteVolumeLiquidWater() override;

  void sethost(ComponentInterface* host) { host_ = host; }

  // kmol/m3; first receives the temperature derivative of exactly the returned value.
  Value rhol(const Value& T, const Value& P, double* first) const override;

private:
  ComponentInterface* host_;  // kept for the component; the correlation needs no data
};

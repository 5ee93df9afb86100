#pragma once
// Solid heat properties from a Barin-type group of up to seven sets; the melt answers as
// the solid (hl, sl, cpl call hs, ss, cps through their virtual slots).
#include "orvan/components/GroupBkk.h"
#include "orvan/components/RouteHeatLiquid.h"
#include "orvan/components/RouteHeatSolid.h"

class RouteHeatLiquidDummySolidBkk : public virtual RouteHeatLiquid,
                                     public virtual RouteHeatSolid,
                                     public GroupBkk {
public:
  // p1 always, then p2..p7 up to the first ParameterBkk::Zero.
  RouteHeatLiquidDummySolidBkk(const ParameterBkk& p1, const ParameterBkk& p2,
                               const ParameterBkk& p3, const ParameterBkk& p4,
                               const ParameterBkk& p5, const ParameterBkk& p6,
                               const ParameterBkk& p7);
  ~RouteHeatLiquidDummySolidBkk() override;
  Value hl(const Value& T, const Value& P) const override;
  Value sl(const Value& T, const Value& P) const override;
  Value cpl(const Value& T, const Value& P) const override;
  Value hs(const Value& T, const Value& P) const override;
  Value ss(const Value& T, const Value& P) const override;
  Value cps(const Value& T, const Value& P) const override;
};

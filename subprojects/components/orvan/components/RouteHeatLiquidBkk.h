#pragma once
// Melt heat properties from a Barin-type group of liquid sets: hl in J/kmol, sl and cpl in
// J/(kmol*K), with the derivatives T carries. Below its range the group extrapolates with
// the heat capacity of its lower end, so the melt has an enthalpy below its melting point.
#include <vector>

#include "orvan/components/GroupBkk.h"
#include "orvan/components/RouteHeatLiquid.h"

class RouteHeatLiquidBkk : public virtual RouteHeatLiquid {
public:
  explicit RouteHeatLiquidBkk(const std::vector<ParameterBkk>& sets);
  ~RouteHeatLiquidBkk() override;
  Value hl(const Value& T, const Value& P) const override;
  Value sl(const Value& T, const Value& P) const override;
  Value cpl(const Value& T, const Value& P) const override;

  const GroupBkk& liquidGroup() const { return group_; }

private:
  GroupBkk group_;
};

#pragma once
// Solid heat properties from a Barin-type group of solid sets: hs in J/kmol, ss and cps in
// J/(kmol*K), with the derivatives T carries. P is not used; T must be a temperature
// (ErrorUnit otherwise).
#include <vector>

#include "orvan/components/GroupBkk.h"
#include "orvan/components/RouteHeatSolid.h"

class RouteHeatSolidBkk : public virtual RouteHeatSolid {
public:
  // Sets in an order in which each touches the range of those before it.
  explicit RouteHeatSolidBkk(const std::vector<ParameterBkk>& sets);
  ~RouteHeatSolidBkk() override;
  Value hs(const Value& T, const Value& P) const override;
  Value ss(const Value& T, const Value& P) const override;
  Value cps(const Value& T, const Value& P) const override;

  const GroupBkk& solidGroup() const { return group_; }

private:
  GroupBkk group_;
};

#pragma once
// Ideal-gas heat properties from a cubic heat capacity in calories,
// cp = 4186.8*(a + b*T + c*T^2 + d*T^3) J/(kmol*K) with T in K, integrated from 298.15 K
// and anchored at the component's dh0 and dg0 (read through ComponentInterface). The
// entropy does not depend on P.
#include "orvan/components/ComponentInterface.h"
#include "orvan/components/RouteHeatVapor.h"

class RouteHeatVaporCmu : public virtual ComponentInterface, public virtual RouteHeatVapor {
public:
  RouteHeatVaporCmu(double a, double b, double c, double d) : a_(a), b_(b), c_(c), d_(d) {}
  ~RouteHeatVaporCmu() override;
  Value hv(const Value& T, const Value& P) const override;
  // T must be positive (ErrorRunTime).
  Value sv(const Value& T, const Value& P) const override;
  Value cpv(const Value& T, const Value& P) const override;

private:
  double a_;
  double b_;
  double c_;
  double d_;
};

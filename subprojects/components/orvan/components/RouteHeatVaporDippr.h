#pragma once
// Ideal-gas heat properties from the DIPPR equation 107 heat capacity
// cp = c0 + c1*((c2/T)/sinh(c2/T))^2 + c3*((c4/T)/cosh(c4/T))^2 J/(kmol*K)
// (c0 alone when c1 is 0), on the formation scale of the host component: hv(298.15 K) = dh0
// and sv(298.15 K, 101325 Pa) = (dh0 - dg0)/298.15 K.
//
// It has no default constructor: as a virtual base of the DIPPR bundle every most-derived
// class initialises it (see ComponentDippr.h).
#include "orvan/components/ParameterDippr7.h"
#include "orvan/components/RouteHeatVapor.h"

class ComponentInterface;

class RouteHeatVaporDippr : public virtual RouteHeatVapor {
public:
  // host may be null until sethost; hv and sv read dh0 and dg0 from it.
  RouteHeatVaporDippr(ComponentInterface* host, ParameterDippr7 cpig);
  ~RouteHeatVaporDippr() override;

  void sethost(ComponentInterface* host) { host_ = host; }
  const ParameterDippr7& parameters() const { return cpig_; }
  ComponentInterface* host() const { return host_; }

  Value hv(const Value& T, const Value& P) const override;
  Value sv(const Value& T, const Value& P) const override;
  Value cpv(const Value& T, const Value& P) const override;

private:
  ParameterDippr7 cpig_;
  ComponentInterface* host_;
  // The antiderivatives of cp and cp/T at the reference temperature, formed once.
  double f0_ = 0.0, g0_ = 0.0;
};

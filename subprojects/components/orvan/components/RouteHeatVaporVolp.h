#pragma once
// Ideal-gas heat properties from a heat-capacity polynomial in L = ln(T/1 K):
// cp = 1000*(a0 + a1*L + ...) J/(kmol*K), with exact enthalpy and entropy integrals from
// 298.15 K on the formation scale of the host component (the water component's route).
#include "orvan/components/ParameterVolp.h"
#include "orvan/components/RouteHeatVapor.h"

class ComponentInterface;

class RouteHeatVaporVolp : public virtual RouteHeatVapor {
public:
  RouteHeatVaporVolp(ComponentInterface* host, ParameterVolp cp);
  ~RouteHeatVaporVolp() override;

  void sethost(ComponentInterface* host) { host_ = host; }

  Value hv(const Value& T, const Value& P) const override;
  Value sv(const Value& T, const Value& P) const override;
  // No derivatives: evaluated from the plain number of T.
  Value cpv(const Value& T, const Value& P) const override;

private:
  ParameterVolp cp_;  // kJ/(kmol*K)
  ParameterVolp h_;   // T*h_(ln T) is an antiderivative of cp_
  ParameterVolp s_;   // s_(T) is the integral of cp_/T from 298.15 K
  ComponentInterface* host_;
};

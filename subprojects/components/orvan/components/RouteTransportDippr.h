#pragma once
// Transport properties from five DIPPR correlations, each with its validity range and a
// rule for leaving it; plain-number results (no derivatives). The pressure is not used.
#include "orvan/components/ParameterDippr7.h"
#include "orvan/components/RouteTransport.h"

class RouteTransportDippr : public virtual RouteTransport {
public:
  // In this order: liquid conductivity (eq. 100), gas conductivity (102), liquid viscosity
  // (101), gas viscosity (102), surface tension (106 in T/Tc).
  RouteTransportDippr(ParameterDippr7 kldip, ParameterDippr7 kvdip, ParameterDippr7 muldip,
                      ParameterDippr7 muvdip, ParameterDippr7 sigdip);
  ~RouteTransportDippr() override;

  Value muv(const Value& T, const Value& P) const override;
  Value mul(const Value& T) const override;
  Value kv(const Value& T, const Value& P) const override;
  Value kl(const Value& T) const override;
  Value sigma(const Value& T) const override;

private:
  ParameterDippr7 kldip_;
  ParameterDippr7 kvdip_;
  ParameterDippr7 muldip_;
  ParameterDippr7 muvdip_;
  ParameterDippr7 sigdip_;
};

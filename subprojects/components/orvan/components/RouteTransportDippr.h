#pragma once
// Transport properties from five DIPPR correlations, each with its validity range and a
// rule for leaving it; plain-number results (no derivatives). The pressure is not used.
#include "orvan/components/ParameterDippr7.h"
#include "orvan/components/RouteTransport.h"

// The form a surface-tension set was fitted in, which its seven numbers cannot tell: most
// sets are DIPPR 106 in the reduced temperature, c1 (1 - Tr)^(c2 + c3 Tr + c4 Tr^2 + c5 Tr^3);
// some (alcohols, glycols) are the plain polynomial of DIPPR 100 in T,
// c1 + c2 T + c3 T^2 + c4 T^3 + c5 T^4. A polynomial set read as 106 stays near c1.
enum class SurfaceTensionForm { reduced106, polynomial100 };

class RouteTransportDippr : public virtual RouteTransport {
public:
  // In this order: liquid conductivity (eq. 100), gas conductivity (102), liquid viscosity
  // (101), gas viscosity (102), surface tension (in the form sigmaForm). Either form of
  // surface tension is held above Tmax and continued from the value and slope below Tmin.
  RouteTransportDippr(ParameterDippr7 kldip, ParameterDippr7 kvdip, ParameterDippr7 muldip,
                      ParameterDippr7 muvdip, ParameterDippr7 sigdip,
                      SurfaceTensionForm sigmaForm = SurfaceTensionForm::reduced106);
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
  SurfaceTensionForm sigmaForm_;
};

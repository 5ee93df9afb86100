#pragma once
// Transport properties. Derives from the constants interface so that the routes read the
// component's Tc, MW, vb and diffvol through the one shared subobject.
#include "orvan/components/ComponentInterface.h"

class RouteTransport : public virtual ComponentInterface {
public:
  ~RouteTransport() override;
  virtual Value muv(const Value& T, const Value& P) const = 0;  // Pa*s
  virtual Value mul(const Value& T) const = 0;                  // Pa*s
  virtual Value kv(const Value& T, const Value& P) const = 0;   // W/(m*K)
  virtual Value kl(const Value& T) const = 0;                   // W/(m*K)
  virtual Value sigma(const Value& T) const = 0;                // N/m

  // Diffusivity of this component in liquid water (Wilke-Chang), m2/s, no derivatives.
  Value DL(const Value& T) const;
  // Diffusivity of this component in a gas species of molar mass MWb (kg/kmol) and
  // diffusion volume vB (Fuller), m2/s, no derivatives with respect to T or P.
  Value DG(const Value& T, const Value& P, const Value& MWb, const Value& vB) const;
};

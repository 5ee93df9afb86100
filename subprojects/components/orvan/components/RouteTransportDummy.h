#pragma once
// Fixed transport values for the solid kinds, whatever T and P.
#include "orvan/components/RouteTransport.h"

class RouteTransportDummy : public virtual RouteTransport {
public:
  ~RouteTransportDummy() override;
  Value muv(const Value& T, const Value& P) const override;  // 0.02 cP
  Value mul(const Value& T) const override;                  // 300 cP
  Value kv(const Value& T, const Value& P) const override;   // 0.026 W/(m*K)
  Value kl(const Value& T) const override;                   // 0.6 W/(m*K)
  Value sigma(const Value& T) const override;                // 0.08 N/m
};

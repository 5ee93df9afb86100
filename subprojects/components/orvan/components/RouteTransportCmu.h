#pragma once
// A two-coefficient liquid viscosity a*(1/T - 1/b) cP and zero for the other properties.
// Part of the programming interface; no component kind uses it.
#include "orvan/components/RouteTransport.h"

class RouteTransportCmu : public virtual RouteTransport {
public:
  RouteTransportCmu(double a, double b) : a_(a), b_(b) {}
  ~RouteTransportCmu() override;
  Value muv(const Value& T, const Value& P) const override;
  Value mul(const Value& T) const override;
  Value kv(const Value& T, const Value& P) const override;
  Value kl(const Value& T) const override;
  Value sigma(const Value& T) const override;

private:
  double a_;
  double b_;
};

/*
 * Abstract enthalpy, entropy and heat capacity of a liquid, supplied by derived routes.
 */
#pragma once
// Liquid heat properties: J/kmol and J/(kmol*K).
#include "orvan/utility/Diagnostic.h"
#include "orvan/value/ValueFwd.h"

// The virtual base leaves one shared Diagnostic in a class that also derives from RouteHeatSolid.
class RouteHeatLiquid : public virtual Diagnostic {
public:
  ~RouteHeatLiquid() override;
  virtual Value hl(const Value& T, const Value& P) const = 0;
  virtual Value sl(const Value& T, const Value& P) const = 0;
  virtual Value cpl(const Value& T, const Value& P) const = 0;
};

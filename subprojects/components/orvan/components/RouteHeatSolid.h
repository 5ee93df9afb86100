#pragma once
// Solid heat properties: J/kmol and J/(kmol*K).
#include "orvan/utility/Diagnostic.h"
#include "orvan/value/ValueFwd.h"

class RouteHeatSolid : public virtual Diagnostic {
public:
  ~RouteHeatSolid() override;
  virtual Value hs(const Value& T, const Value& P) const = 0;
  virtual Value ss(const Value& T, const Value& P) const = 0;
  virtual Value cps(const Value& T, const Value& P) const = 0;

  // Molar Gibbs energy of the solid hs - T*ss, J/kmol (ss is evaluated first).
  Value gs(const Value& T, const Value& P) const;
};

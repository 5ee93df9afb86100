#pragma once
// Vapour (ideal-gas) heat properties: J/kmol and J/(kmol*K).
#include "orvan/utility/Diagnostic.h"
#include "orvan/value/ValueFwd.h"

class RouteHeatVapor : public virtual Diagnostic {
public:
  ~RouteHeatVapor() override;
  virtual Value hv(const Value& T, const Value& P) const = 0;
  virtual Value sv(const Value& T, const Value& P) const = 0;
  virtual Value cpv(const Value& T, const Value& P) const = 0;

  // Molar Gibbs energy hv - T*sv, J/kmol (sv is evaluated first).
  Value gv(const Value& T, const Value& P) const;
};

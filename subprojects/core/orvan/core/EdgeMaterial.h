#pragma once

// What the balance of a vertex reads from a material edge: the total phase's mass flows
// and its specific enthalpy. The material stream (a higher module) implements it next to
// EdgeBase, reading its total phase; the core module cannot see the stream or phase
// classes, so it asks through this interface.
#include "orvan/value/ValueFwd.h"

class EdgeMaterial {
public:
  virtual ~EdgeMaterial();

  // Mass flow of the total phase, kg/s.
  virtual const Value& totalMassFlow() const = 0;
  // Mass flow of component j of the total phase, kg/s; j in [0, NCOMPONENTS).
  virtual const Value& totalComponentMassFlow(int j) const = 0;
  // Specific enthalpy by mass of the total phase, J/kg; null when the total phase has no
  // intensive properties (it then adds no enthalpy flow to a balance).
  virtual const Value* totalSpecificEnthalpy() const = 0;
};

#pragma once
// What a vertex balance reads of a material stream, answered from the stream's total
// phase: its mass flows and, when it has properties, its specific enthalpy. A material
// stream derives from this next to EdgeBase and points Tphase at the total phase it
// creates.
#include "orvan/core/EdgeMaterial.h"

namespace Phase {
class Mass;
}

class TotalPhaseEdge : public EdgeMaterial {
public:
  ~TotalPhaseEdge() override;

  // "mdot" of the total phase, kg/s.
  const Value& totalMassFlow() const override;
  // "mdotcomps[j]" of the total phase, kg/s; std::out_of_range outside the vector.
  const Value& totalComponentMassFlow(int j) const override;
  // "h" of a total phase with properties, J/kg; null for a mass-balance-only one.
  const Value* totalSpecificEnthalpy() const override;

  // The stream's total phase ("Tphase"), owned by the stream as a child node. A stream
  // without one yet is refused with an Error rather than read through a null pointer.
  Phase::Mass* Tphase = nullptr;

private:
  const Phase::Mass& total(const char* function) const;
};

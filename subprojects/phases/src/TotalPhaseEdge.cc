/*
 * Reads a stream's total flows and enthalpy from its total phase, always through total(), which
 * throws when Tphase is null.
 */
#include "orvan/phases/TotalPhaseEdge.h"

#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/utility/Error.h"

TotalPhaseEdge::~TotalPhaseEdge() = default;

const Phase::Mass& TotalPhaseEdge::total(const char* function) const {
  if (Tphase == nullptr) throw ErrorRunTime(function, "the stream has no total phase");
  return *Tphase;
}

const Value& TotalPhaseEdge::totalMassFlow() const { return total(__PRETTY_FUNCTION__).mdot; }

const Value& TotalPhaseEdge::totalComponentMassFlow(int j) const {
  return total(__PRETTY_FUNCTION__).mdotcomps.at(static_cast<std::size_t>(j));
}

// Returns null when the total phase is not a MassMolarProperties, so callers must test the
// pointer; a missing total phase throws instead.
const Value* TotalPhaseEdge::totalSpecificEnthalpy() const {
  const auto* properties =
      dynamic_cast<const Phase::MassMolarProperties*>(&total(__PRETTY_FUNCTION__));
  return properties ? &properties->h : nullptr;
}

/*
 * Asks a phase's equation of state why its density is a substitute and puts the phase's tag before
 * the answer.
 */
#include "SubstituteWarning.h"

#include <cmath>

#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"

std::string substituteWarning(Phase::Generic& phase, const Value& P, const Value& T,
                              const Value& sumx, double minFlow) {
  const auto* eos = dynamic_cast<const Phase::EosInterface*>(&phase.model());
  // Written as a negation, the test also returns empty for a NaN flow.
  if (eos == nullptr || !(std::fabs(phase.totalFlow().toDouble()) > minFlow)) return {};
  const std::string why = eos->substituteAt(P, T, Vector(phase.x), sumx, phase.phaseType());
  return why.empty() ? why : phase.fullTag() + ": " + why;
}

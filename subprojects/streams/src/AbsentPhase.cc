/*
 * Fills in or wipes the properties of a phase by its stored fraction, and gives a restored density
 * unknown its starting value. The zero density written by clearProperties is the very value
 * startDensity tests for, so the two must keep agreeing on it.
 */
#include "AbsentPhase.h"

#include <cmath>

#include "orvan/core/Vector.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/utility/Error.h"

namespace absentphase {

void clearProperties(Phase::MassMolarProperties& phase) {
  for (Quantity* q : {&phase.rho, &phase.v, &phase.vdot, &phase.H, &phase.h, &phase.S, &phase.s,
                      &phase.g, &phase.Cp, &phase.cp})
    q->clear();
}

void clearIfAbsent(Phase::Generic& phase) {
  if (!(phase.fraction > Zero)) clearProperties(phase);
}

std::string incipientProperties(Phase::Generic& phase, const Value& P, const Value& T) {
  if (phase.fraction > Zero) return {};
  try {
    phase.calculateProperties(P, T, true);
  } catch (Error& e) {
    // The calculation may have thrown after writing some of the properties, so none of them is
    // kept.
    clearProperties(phase);
    return e.message();
  }
  return {};
}

void startDensity(Phase::Generic& phase, const Value& P, const Value& T) {
  Phase::DensityUnknown* density = Phase::densityUnknown(phase.model());
  if (density == nullptr || phase.rho.toDouble() != 0.0) return;
  const double p = P.toDouble(), t = T.toDouble();
  // The negated comparisons also catch NaN, which leaves only infinity to isfinite.
  if (!(p > 0.0) || !(t > 0.0) || !std::isfinite(p) || !std::isfinite(t)) return;
  try {
    density->estimateUnknown(P, T, Vector(phase.x), phase.phaseType());
  } catch (Error&) {
    // Left as restored: the flash's first residual names the state it cannot evaluate.
  }
}

}  // namespace absentphase

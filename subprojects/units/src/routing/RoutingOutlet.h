#pragma once
// The routing units' outlets carry a copied, already calculated state: they are left ready
// for their own enthalpy flash at that pressure and enthalpy, not flashed here.
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"

namespace routing {

inline void prepareOutletFlash(Stream& outlet) {
  outlet.setFlash(Orvan::Utility::FlashMode::PH);
  outlet.estimate(outlet.P, outlet.T);
  outlet.prepare_residuals();
  outlet.estimateFlash();
}

}  // namespace routing

#include "orvan/core/Model.h"
#include "orvan/phases/Mass.h"

namespace routing {

// A phase takes another's variables, children and calculation state by tag, keeping its
// own phase type and index.
inline void assignPhase(Phase::Mass& target, const Phase::Mass& source) {
  static_cast<Model&>(target) = static_cast<const Model&>(source);
}

// Component molar flows to zero.
inline void emptyPhase(Phase::Mass& phase) {
  phase.clearComposition(Orvan::Utility::MassBalanceMode::N);
  phase.calculateX(Orvan::Utility::MassBalanceMode::N);
}

}  // namespace routing

#pragma once
// The absent phase of a one-phase state of the equation-of-state streams that has no root of
// its kind, decided from the state evaluated and nothing else: the vapour fraction on or past
// a bound (1: the liquid absent, 0: the vapour) and the absent phase's raw pressure at the end
// of its branch (EosInterface::branchEnd, the pressure row's own slope margin) on the side of
// P where no root of its kind lies (a liquid's above P, a vapour's below it). Such a phase's
// pressure row has no solution; its density is held at that end instead, and the split row
// holds the fraction on its bound. The end carries its derivatives in T and the composition,
// so that the rows stay smooth as an enclosing solve moves the state, and the rows go over to
// the phase's own pressure where a root appears, at the end itself.
#include <cmath>

#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace twofluid {

struct AbsentEnd {
  int phase = -1;  // 0: the vapour, 1: the liquid, -1: no phase held
  Value beta;      // the reduced density it is held at
};

inline AbsentEnd absentEnd(Orvan::Utility::FlashMode fm, double alfa, const Value& P,
                           const Value& T, Phase::Generic& vapour, Phase::Generic& liquid,
                           const Vector& y, const Value& sumy, const Vector& x,
                           const Value& sumx) {
  using Orvan::Utility::FlashMode;
  using Orvan::Utility::PhaseType;
  // A specified vapour fraction of 0 or 1 is a saturation: its incipient phase sits on a
  // root of its kind, never at a branch's end.
  if (fm == FlashMode::PA || fm == FlashMode::SA) return {};
  const int phase = alfa >= 1.0 ? 1 : alfa <= 0.0 ? 0 : -1;
  auto* eosV = dynamic_cast<Phase::EosInterface*>(&vapour.model());
  auto* eosL = dynamic_cast<Phase::EosInterface*>(&liquid.model());
  if (phase < 0 || eosV == nullptr || eosL == nullptr) return {};
  Phase::EosInterface& eos = phase == 0 ? *eosV : *eosL;
  const Vector& w = phase == 0 ? y : x;
  const Value& sw = phase == 0 ? sumy : sumx;
  if (!(sw.toDouble() > 0.0)) return {};
  const Phase::EosInterface::Untouched untouched(eos);
  try {
    // From the mechanical-critical temperature up each side's roots end at the critical
    // density (branchEnd), as the phase split's nominal phase keeps to its side.
    AbsentEnd out;
    out.beta = eos.branchEnd(T, w, sw, phase == 0 ? PhaseType::vapor : PhaseType::liquid);
    const double end = out.beta.toDouble();
    if (!(end > 0.0)) return {};
    const double raw = eos.eos(T, Value(end), sw).toDouble(), p = P.toDouble();
    if (!std::isfinite(raw) || (phase == 0 ? raw >= p : raw <= p)) return {};
    out.phase = phase;
    return out;
  } catch (Error&) {
    return {};
  }
}

}  // namespace twofluid

// The PC-SAFT two-fluid stream's refusal of a PH or PS value that a lone root of the other
// kind meets too.
#include "orvan/streams/StreamTwo.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../RisingRoot.h"
#include "FlashState.h"
#include "FluidSteps.h"
#include "PhaseSplit.h"
#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/Pcsaft.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/StreamTwoSolid.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/SmartEnumerator.h"
#include "orvan/value/Value.h"

using Orvan::Utility::FlashMode;
using twofluid::idx;

// PC-SAFT takes a phase's enthalpy, entropy and heat capacity from the ideal model of its
// kind, with no residual part, and the phase split names a lone root a liquid or a vapour by
// its density and temperature. Along an isobar above the critical pressure a one-phase H(T)
// (or S(T)) therefore rises on the liquid's kind up to the temperature where the kind
// switches, jumps there, and rises again on the vapour's: where the jump is down (CO2 at
// 50 MPa: the ideal liquid's H at 540 K lies above the ideal vapour's at 550 K) a value in
// the overlap is met by a liquid below the switch and again by a vapour above it, and the
// Newton flash ends on the one on its start's side. Such a specification names no single
// state. Where the jump is up, a value inside it is met by no state; the flash cannot meet
// its residual there and fails on its own.
//
// A one-phase end is checked against the other kind: the other kind's value at the end's
// temperature bounds it (a vapour above the switch has more than the vapour at a lower
// temperature, a liquid below it less than the liquid at a higher), which settles nearly
// every end with one evaluation; past that bound, the other kind's heats (which depend on
// T, P and the feed's composition alone) meet the specification at one temperature, and the
// phase split there says whether a lone root of that kind stands at it.
template <class S, class F>
twofluid::Verdict twofluid::FluidSteps<S, F>::refuseOtherKind(S& s, const std::vector<double>& z,
                                                              const FlashOutcome& sofar) try {
  const FlashMode fm = s.flashMode_;
  if ((fm != FlashMode::PH && fm != FlashMode::PS) || !s.ended_(sofar.code)) return std::nullopt;
  const double a = s.alfa_.toDouble();
  if (a != 0.0 && a != 1.0) return std::nullopt;
  if (dynamic_cast<const Phase::Pcsaft*>(&s.VphaseGeneric->model()) == nullptr ||
      dynamic_cast<const Phase::Pcsaft*>(&s.LphaseGeneric->model()) == nullptr)
    return std::nullopt;
  Phase::EosInterface* eosV = twofluid::eosPhases(s).V;
  if (eosV == nullptr || z.size() != idx(NCOMPONENTS)) return std::nullopt;
  const bool h = fm == FlashMode::PH;
  const double spec = (h ? s.Hset_ : s.Sset_).toDouble();
  const double P = s.P_.toDouble(), Tend = s.T_.toDouble();
  if (!std::isfinite(spec) || !(P > 0.0) || !(Tend > 0.0)) return std::nullopt;
  const double other = a == 0.0 ? 1.0 : 0.0;
  const twofluid::FlashState kept(static_cast<const F&>(s));
  auto restore = [&]() { kept.restore(static_cast<F&>(s)); };
  // The specified quantity of the feed all of the other kind at T, relative to the set-point.
  auto otherKind = [&](double T, double& g) { return ofKind(s, h, spec, other, T, g); };
  // Those heats rise with T up to where a present component's correlation of the other kind
  // falls (extrapolated far past its critical temperature: N2/O2's liquid S at 1,400 K lies
  // below its S at 326 K); a liquid's value is bounded from the lowest such point down.
  double from = Tend, highest = ::Tmax.toDouble();
  bool rises = true;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(z[idx(i)] > 0.0)) continue;
    using Orvan::Utility::PhaseType;
    const RisingRoot::Falls f =
        RisingRoot::falls(i, other == 0.0 ? PhaseType::liquid : PhaseType::vapor, h);
    rises = rises && !f.anywhere;
    for (const auto& [low, high] : f.ranges) {
      if (other == 0.0 && low < from) from = low;
      rises = rises && !(other == 1.0 && high > Tend);
    }
  }
  highest = other == 0.0 ? from : highest;
  double gEnd = 0.0;
  const bool bounded = otherKind(from, gEnd);
  // A liquid's second root is a vapour above it, which holds more than the vapour at Tend;
  // a vapour's is a liquid below it, which holds less than the liquid at Tend.
  if (!bounded || (rises && (other == 1.0 ? gEnd >= 0.0 : gEnd <= 0.0))) {
    restore();
    return std::nullopt;
  }
  const double T2 =
      twofluid::rootWithin(otherKind, 1e-10, from, ::Tmin.toDouble(), highest, true, 1e-12, 1e-12);
  bool twice = std::isfinite(T2);
  if (twice) {
    twofluid::Split split;
    std::string why;
    twice = twofluid::phaseSplit(*eosV, P, T2, z, split, why, false) && !split.twoPhase &&
            split.alfa == other;
  }
  restore();
  if (!twice) return std::nullopt;
  const double Tliquid = other == 0.0 ? T2 : Tend, Tvapour = other == 0.0 ? Tend : T2;
  return FlashOutcome::refused(
      twofluid::said(
          10, (h ? "PH" : "PS"), " flash: the ", (h ? "enthalpy" : "entropy"),
          " specified is met twice at ", P, " Pa, by a liquid at ", Tliquid,
          " K and by a vapour at ", Tvapour,
          " K (each phase takes the heats of its kind's ideal model, which jump where the "
          "fluid's kind switches from liquid to vapour): it names no single state"),
      FlashOutcome::Kind::metSeveralTimes,
      std::vector<double>{std::min(Tliquid, Tvapour), std::max(Tliquid, Tvapour)});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

namespace twofluid {
template Verdict FluidSteps<StreamVlTx, FlashVlTx>::refuseOtherKind(StreamVlTx&,
                                                                    const std::vector<double>&,
                                                                    const FlashOutcome&);
template Verdict FluidSteps<StreamSolidVlTx, FlashVlTx>::refuseOtherKind(StreamSolidVlTx&,
                                                                         const std::vector<double>&,
                                                                         const FlashOutcome&);
}  // namespace twofluid

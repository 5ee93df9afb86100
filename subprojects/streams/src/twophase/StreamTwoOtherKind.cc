// The PC-SAFT two-fluid stream's refusals of a PH or PS value met by two states: by a lone
// root of each kind, or by a split and a lone liquid beside the feed's dew point.
#include "orvan/streams/StreamTwo.h"

#include <algorithm>
#include <cmath>
#include <sstream>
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
#include "orvan/phases/Pcsaft.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/StreamTwoSolid.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

using Orvan::Utility::FlashMode;

namespace twofluid {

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
Verdict FluidSteps<S, F>::refuseOtherKind(S& s, const std::vector<double>& z,
                                          const FlashOutcome& sofar) try {
  const FlashMode fm = s.flashMode_;
  if ((fm != FlashMode::PH && fm != FlashMode::PS) || !s.ended_(sofar.code)) return std::nullopt;
  const double a = s.alfa_.toDouble();
  if (a != 0.0 && a != 1.0) return std::nullopt;
  if (dynamic_cast<const Phase::Pcsaft*>(&s.VphaseGeneric->model()) == nullptr ||
      dynamic_cast<const Phase::Pcsaft*>(&s.LphaseGeneric->model()) == nullptr)
    return std::nullopt;
  Phase::EosInterface* eosV = eosPhases(s).V;
  if (eosV == nullptr || z.size() != idx(NCOMPONENTS)) return std::nullopt;
  const bool h = fm == FlashMode::PH;
  const double spec = (h ? s.Hset_ : s.Sset_).toDouble();
  const double P = s.P_.toDouble(), Tend = s.T_.toDouble();
  if (!std::isfinite(spec) || !(P > 0.0) || !(Tend > 0.0)) return std::nullopt;
  const double other = a == 0.0 ? 1.0 : 0.0;
  const FlashState kept(static_cast<const F&>(s));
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
      rootWithin(otherKind, 1e-10, from, ::Tmin.toDouble(), highest, true, 1e-12, 1e-12);
  bool twice = std::isfinite(T2);
  if (twice) {
    Split split;
    std::string why;
    twice =
        phaseSplit(*eosV, P, T2, z, split, why, false) && !split.twoPhase && split.alfa == other;
  }
  restore();
  if (!twice) return std::nullopt;
  const double Tliquid = other == 0.0 ? T2 : Tend, Tvapour = other == 0.0 ? Tend : T2;
  return FlashOutcome::refused(
      said(10, (h ? "PH" : "PS"), " flash: the ", (h ? "enthalpy" : "entropy"),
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

// PC-SAFT takes each phase's H and S from the ideal model of its kind, and the phase split
// names a lone root a liquid or a vapour by its density. Beside a mixture's dew point at
// high pressure the fluid that the split's vapour becomes past it is dense, a lone root
// named liquid: there H (and S) jump down as T rises, by about the heat of vaporisation
// (CH4/C2H6/n-hexane/CO2 at 14 MPa: the split's H at 368.0 K, vapour fraction 0.975, lies
// 0.9 MJ/kmol above the liquid's at 368.5 K). A value in the jump is met by a split below
// the dew point and by the liquid above it, and the Newton flash ends on the one on its
// start's side. Such a specification names no single state.
//
// Each phase's ideal heats are linear in its composition, so a split's H lies between the
// feed's all liquid and all vapour at its temperature: a two-phase end's second state as a
// lone liquid lies where the feed's liquid meets the value, above the end; the split there
// says whether the feed is such a root. A liquid end's split lies between the vapour's
// temperature for the value and the end, looked through by the split at nine points of that
// range from the end down and closed where its H crosses the value. Both only past the feed's
// pseudo-critical temperature (the sum of z Tc), where the dense fluid beside a dew point is named
// liquid; a vapour end is left to the one-phase check (its split would lie above it, up to where
// the feed's liquid meets the value, a range too wide to look through on every gas). Returns the
// flash's code, or the refusal's with both states named; the state is left as it was.
template <class S, class F>
Verdict FluidSteps<S, F>::refuseMetBesideSplit(S& s, const std::vector<double>& z,
                                               const FlashOutcome& sofar) try {
  const FlashMode fm = s.flashMode_;
  if ((fm != FlashMode::PH && fm != FlashMode::PS) || !s.ended_(sofar.code)) return std::nullopt;
  if (dynamic_cast<const Phase::Pcsaft*>(&s.VphaseGeneric->model()) == nullptr ||
      dynamic_cast<const Phase::Pcsaft*>(&s.LphaseGeneric->model()) == nullptr)
    return std::nullopt;
  const auto [eosV, eosL] = eosPhases(s);
  const double a = s.alfa_.toDouble();
  if (eosV == nullptr || a == 1.0 || z.size() != idx(NCOMPONENTS)) return std::nullopt;
  double pseudoCritical = 0.0;
  int present = 0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (z[idx(i)] > 0.0) ++present;
    pseudoCritical += z[idx(i)] * components[i]->Tc().toDouble();
  }
  // One component splits at one temperature, judged on its saturation.
  if (present < 2) return std::nullopt;
  const bool h = fm == FlashMode::PH;
  const double spec = (h ? s.Hset_ : s.Sset_).toDouble();
  const double P = s.P_.toDouble(), Tend = s.T_.toDouble();
  if (!std::isfinite(spec) || !(P > 0.0) || !(Tend > 0.0)) return std::nullopt;
  // The fluid beside a dew point that is named liquid alone is dense, near the critical
  // packing fraction: a split whose vapour is lighter than it, or a liquid denser than one and
  // a half times it, lies beside no such point.
  const double betac = eosV->betac(One).toDouble();
  if (a > 0.0 && !(eosV->beta_.toDouble() >= betac)) return std::nullopt;
  if (a == 0.0 && !(Tend > pseudoCritical && eosL->beta_.toDouble() < 1.5 * betac))
    return std::nullopt;
  const double scale = std::max(std::fabs(spec), 1.0);
  const FlashState kept(static_cast<const F&>(s));
  // The temperature at which the feed all of one kind meets the value (each kind's rises
  // with T), NaN where none does within the streams' bounds.
  auto kindMeets = [&](double kind) {
    auto g = [&](double T, double& out) { return ofKind(s, h, spec, kind, T, out); };
    return rootWithin(g, 1e-10, Tend, ::Tmin.toDouble(), ::Tmax.toDouble(), true, 1e-12, 1e-12);
  };
  // The value of the feed's split at T, relative to the set-point; s holds the split.
  Split feedSplit;
  auto ofSplit = [&](double T, double& g) {
    std::string why;
    try {
      if (!phaseSplit(*eosV, P, T, z, feedSplit, why, false)) return false;
      s.P_ = Value(P, "Pa");
      s.T_ = Value(T, "K");
      s.alfa_ = Value(feedSplit.alfa);
      for (int i = 0; i < NCOMPONENTS; ++i) s.kVL_[idx(i)] = Value(feedSplit.K[idx(i)]);
      eosV->beta_ = Value(feedSplit.betaV);
      eosL->beta_ = Value(feedSplit.betaL);
      s.prepare_residuals();
      g = ((h ? s.calculateTotalH() : s.calculateTotalS()).toDouble() - spec) / scale;
    } catch (Error&) {
      return false;
    }
    return std::isfinite(g);
  };
  double other = NAN, otherAlfa = NAN;
  if (a > 0.0) {
    // A lone liquid above the end, past the feed's pseudo-critical temperature.
    const double T = kindMeets(0.0);
    if (std::isfinite(T) && T > Tend && T > pseudoCritical) {
      std::string why;
      Split lone;
      bool formed = false;
      try {
        formed = phaseSplit(*eosV, P, T, z, lone, why, false);
      } catch (Error&) {
      }
      if (formed && !lone.twoPhase && lone.alfa == 0.0) {
        other = T;
        otherAlfa = 0.0;
      }
    }
  } else {
    // A split below the liquid end, above the vapour's temperature for the value, looked
    // for from the end down. The value jumps up from the liquid into the split below the dew
    // point: a change of sign there is no root; one below a split is.
    const double Tvapour = kindMeets(1.0);
    if (std::isfinite(Tvapour) && Tvapour < Tend) {
      constexpr int points = 8;
      double Tup = NAN, gUp = NAN;
      bool splitUp = false;
      for (int k = points; k >= 0 && !std::isfinite(other); --k) {
        const double T = Tvapour + (Tend - Tvapour) * k / (points + 1.0);
        double g = NAN;
        if (!ofSplit(T, g)) {
          Tup = NAN;
          continue;
        }
        const bool split = feedSplit.twoPhase;
        // The split's upper end: the point above, or where the point above lies past the
        // dew point, the split's edge below it, whose value is the jump's upper side.
        double hi = Tup, gHi = gUp;
        bool bracketed = std::isfinite(Tup) && splitUp;
        if (std::isfinite(Tup) && !splitUp && split) {
          double below = T, past = Tup, gBelow = g;
          while (past - below > 1e-9 * past) {
            const double mid = 0.5 * (below + past);
            double gMid = NAN;
            if (!ofSplit(mid, gMid)) break;
            if (feedSplit.twoPhase) {
              below = mid;
              gBelow = gMid;
            } else {
              past = mid;
            }
          }
          hi = below;
          gHi = gBelow;
          bracketed = below > T;
        }
        if (bracketed && (g < 0.0) != (gHi < 0.0)) {
          // The bracket [T, hi] mapped onto [1, 1.03], the first step of rootOutwards.
          auto inside = [&](double u, double& out) {
            return ofSplit(T + (hi - T) * (u - 1.0) / 0.03, out);
          };
          const double u =
              rootWithin(inside, s.solver_.TOLF(), 1.0, 1.0, 1.03, gHi > g, 1e-11, 1e-11);
          if (std::isfinite(u) && feedSplit.twoPhase) {
            other = T + (hi - T) * (u - 1.0) / 0.03;
            otherAlfa = feedSplit.alfa;
          }
        }
        Tup = T;
        gUp = g;
        splitUp = split;
      }
    }
  }
  kept.restore(static_cast<F&>(s));
  if (!std::isfinite(other)) return std::nullopt;
  const double Tlow = std::min(Tend, other), Thigh = std::max(Tend, other);
  const double aLow = Tend < other ? a : otherAlfa, aHigh = Tend < other ? otherAlfa : a;
  std::ostringstream text;
  text.precision(10);
  text << (h ? "PH" : "PS") << " flash: the " << (h ? "enthalpy" : "entropy")
       << " specified is met twice at " << P << " Pa, at " << Tlow << " K (vapour fraction " << aLow
       << ") and at " << Thigh << " K (vapour fraction " << aHigh
       << "), on either side of the feed's dew point, where its " << (h ? "enthalpy" : "entropy")
       << " falls as the split's vapour becomes a lone root named liquid (each phase takes the "
          "heats of its kind's ideal model): it names no single state";
  return FlashOutcome::refused(text.str(), FlashOutcome::Kind::metSeveralTimes, {Tlow, Thigh});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template Verdict FluidSteps<StreamVlTx, FlashVlTx>::refuseOtherKind(StreamVlTx&,
                                                                    const std::vector<double>&,
                                                                    const FlashOutcome&);
template Verdict FluidSteps<StreamSolidVlTx, FlashVlTx>::refuseOtherKind(StreamSolidVlTx&,
                                                                         const std::vector<double>&,
                                                                         const FlashOutcome&);
template Verdict FluidSteps<StreamVlTx, FlashVlTx>::refuseMetBesideSplit(StreamVlTx&,
                                                                         const std::vector<double>&,
                                                                         const FlashOutcome&);
template Verdict FluidSteps<StreamSolidVlTx, FlashVlTx>::refuseMetBesideSplit(
    StreamSolidVlTx&, const std::vector<double>&, const FlashOutcome&);
}  // namespace twofluid

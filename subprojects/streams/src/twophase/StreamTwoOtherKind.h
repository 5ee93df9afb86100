#pragma once
// The PC-SAFT two-fluid stream's refusals of a PH or PS value met by two states: by a lone
// root of each kind, or by a split and a lone liquid beside the feed's dew point.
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
#include "orvan/phases/Pcsaft.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace twofluid {

// Whether the phase split of z at P and T is one lone root of the kind a (0 liquid, 1 vapour).
inline bool loneRoot(Phase::EosInterface& eos, double P, double T, const std::vector<double>& z,
                     double a) {
  Split split;
  std::string why;
  return phaseSplit(eos, P, T, z, split, why, false) && !split.twoPhase && split.alfa == a;
}

// PC-SAFT takes a phase's H, S and cp from the ideal model of its kind, and the split names a
// lone root liquid or vapour by its density and temperature: above the critical pressure a
// one-phase H(T) or S(T) jumps where the kind switches. Where it jumps down (CO2 at 50 MPa:
// the ideal liquid's H at 540 K lies above the ideal vapour's at 550 K) a value in the overlap
// is met by a liquid below the switch and a vapour above it; inside a jump up no state meets
// it and the flash fails on its own. The other kind's value at the end's temperature bounds
// the other root, settling nearly every end in one evaluation; past it the other kind meets
// the value at one temperature, where the split says whether a lone root of that kind stands.
template <class S, class F>
Verdict FluidSteps<S, F>::refuseOtherKind(S& s, const std::vector<double>& z,
                                          const FlashOutcome& sofar) try {
  const FlashMode fm = s.flashMode_;
  if ((fm != FlashMode::PH && fm != FlashMode::PS) || !s.ended_(sofar.code)) return std::nullopt;
  const double a = s.alfa_.toDouble();
  if ((a != 0.0 && a != 1.0) ||
      dynamic_cast<const Phase::Pcsaft*>(&s.VphaseGeneric->model()) == nullptr ||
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
  // A liquid's second root is a vapour above it, which holds more than the vapour at Tend;
  // a vapour's is a liquid below it, which holds less than the liquid at Tend.
  const bool past = otherKind(from, gEnd) && !(rises && (other == 1.0 ? gEnd >= 0.0 : gEnd <= 0.0));
  const double T2 =
      past ? rootWithin(otherKind, 1e-10, from, ::Tmin.toDouble(), highest, true, 1e-12, 1e-12)
           : NAN;
  const bool twice = std::isfinite(T2) && loneRoot(*eosV, P, T2, z, other);
  kept.restore(static_cast<F&>(s));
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

// Beside a mixture's dew point at high pressure the split's vapour becomes a dense lone root
// named liquid, and H (and S) jump down as T rises by about the heat of vaporisation
// (CH4/C2H6/n-hexane/CO2 at 14 MPa: the split's H at 368.0 K, vapour fraction 0.975, lies
// 0.9 MJ/kmol above the liquid's at 368.5 K): a value in the jump is met by a split below the
// dew point and by the liquid above it. A split's ideal H lies between the feed's all liquid
// and all vapour: a split end's other state is a lone liquid above it where the feed's liquid
// meets the value; a liquid end's is a split between the vapour's temperature for the value
// and the end. Both only past the pseudo-critical temperature (sum of z Tc); a vapour end's
// split range is too wide to look through on every gas, and the one-phase check judges it.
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
  for (int i = 0; i < NCOMPONENTS; ++i)
    pseudoCritical += z[idx(i)] * components[i]->Tc().toDouble();
  // One component splits at one temperature, judged on its saturation.
  if (presentCount(z) < 2) return std::nullopt;
  const bool h = fm == FlashMode::PH;
  const double spec = (h ? s.Hset_ : s.Sset_).toDouble();
  const double P = s.P_.toDouble(), Tend = s.T_.toDouble();
  if (!std::isfinite(spec) || !(P > 0.0) || !(Tend > 0.0)) return std::nullopt;
  // The fluid named liquid beside a dew point is near the critical packing fraction: a split
  // with a lighter vapour, or a liquid over 1.5 times as dense, lies beside no such point.
  const double betac = eosV->betac(One).toDouble();
  if (a > 0.0 && !(eosV->beta_.toDouble() >= betac)) return std::nullopt;
  if (a == 0.0 && !(Tend > pseudoCritical && eosL->beta_.toDouble() < 1.5 * betac))
    return std::nullopt;
  const FlashState kept(static_cast<const F&>(s));
  // Where the feed all of one kind meets the value (each kind's rises with T), NaN if nowhere.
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
    } catch (Error&) {
      return false;
    }
    s.P_ = Value(P, "Pa");
    for (int i = 0; i < NCOMPONENTS; ++i) s.kVL_[idx(i)] = Value(feedSplit.K[idx(i)]);
    eosV->beta_ = Value(feedSplit.betaV);
    eosL->beta_ = Value(feedSplit.betaL);
    return ofKind(s, h, spec, feedSplit.alfa, T, g);
  };
  double other = NAN, otherAlfa = 0.0;
  if (a > 0.0) {
    // A lone liquid above the end, past the feed's pseudo-critical temperature.
    const double T = kindMeets(0.0);
    try {
      if (std::isfinite(T) && T > Tend && T > pseudoCritical && loneRoot(*eosV, P, T, z, 0.0))
        other = T;
    } catch (Error&) {
    }
  } else {
    // A split below the liquid end, above the vapour's temperature for the value, from the
    // end down: the value jumps up into the split, so a sign change there is no root.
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
          hi = T;
          gHi = g;
          for (double past = Tup; past - hi > 1e-9 * past;) {
            const double mid = 0.5 * (hi + past);
            double gMid = NAN;
            if (!ofSplit(mid, gMid)) break;
            if (feedSplit.twoPhase) {
              hi = mid;
              gHi = gMid;
            } else {
              past = mid;
            }
          }
          bracketed = hi > T;
        }
        if (bracketed && (g < 0.0) != (gHi < 0.0)) {
          // The bracket [T, hi] mapped onto [1, 1.03], the first step of rootOutwards.
          auto onto = [&](double u) { return T + (hi - T) * (u - 1.0) / 0.03; };
          auto inside = [&](double u, double& out) { return ofSplit(onto(u), out); };
          const double u =
              rootWithin(inside, s.solver_.TOLF(), 1.0, 1.0, 1.03, gHi > g, 1e-11, 1e-11);
          if (std::isfinite(u) && feedSplit.twoPhase &&
              vapourHolds(*eosV, onto(u), feedSplit.y, feedSplit.betaV)) {
            other = onto(u);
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
  const char* quantity = h ? "enthalpy" : "entropy";
  return FlashOutcome::refused(
      said(10, (h ? "PH" : "PS"), " flash: the ", quantity, " specified is met twice at ", P,
           " Pa, at ", Tlow, " K (vapour fraction ", aLow, ") and at ", Thigh,
           " K (vapour fraction ", aHigh, "), on either side of the feed's dew point, where its ",
           quantity,
           " falls as the split's vapour becomes a lone root named liquid (each phase takes the "
           "heats of its kind's ideal model): it names no single state"),
      FlashOutcome::Kind::metSeveralTimes, {Tlow, Thigh});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

}  // namespace twofluid

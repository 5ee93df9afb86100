// A PC-SAFT specification met by a split and by a lone root of one kind.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "PhaseSplit.h"
#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Pcsaft.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/phases/Total.h"
#include "orvan/streams/StreamTwo.h"
#include "orvan/utility/Error.h"

using Orvan::Utility::FlashMode;
using twofluid::idx;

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
template <class F>
int StreamTwo<F>::refuseMetBesideSplit_(int code) try {
  const FlashMode fm = this->flashMode_;
  if (fm != FlashMode::PH && fm != FlashMode::PS) return code;
  if (!this->ended_(code)) return code;
  if (dynamic_cast<const Phase::Pcsaft*>(&VphaseGeneric->model()) == nullptr ||
      dynamic_cast<const Phase::Pcsaft*>(&LphaseGeneric->model()) == nullptr)
    return code;
  auto* eosV = dynamic_cast<Phase::EosInterface*>(&VphaseGeneric->model());
  auto* eosL = dynamic_cast<Phase::EosInterface*>(&LphaseGeneric->model());
  if (eosV == nullptr || eosL == nullptr) return code;
  const double a = this->alfa_.toDouble();
  if (a == 1.0) return code;
  std::vector<double> z(idx(NCOMPONENTS));
  double pseudoCritical = 0.0;
  int present = 0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (components[i]->isSolid()) return code;
    z[idx(i)] = TphaseProperties->x[idx(i)].toDouble();
    if (z[idx(i)] > 0.0) ++present;
    pseudoCritical += z[idx(i)] * components[i]->Tc().toDouble();
  }
  // One component splits at one temperature, judged on its saturation.
  if (present < 2) return code;
  const bool h = fm == FlashMode::PH;
  const double spec = (h ? this->Hset_ : this->Sset_).toDouble();
  const double P = this->P_.toDouble(), Tend = this->T_.toDouble();
  if (!std::isfinite(spec) || !(P > 0.0) || !(Tend > 0.0)) return code;
  // The fluid beside a dew point that is named liquid alone is dense, near the critical
  // packing fraction: a split whose vapour is lighter than it, or a liquid denser than one and
  // a half times it, lies beside no such point.
  const double betac = eosV->betac(One).toDouble();
  if (a > 0.0 && !(eosV->beta_.toDouble() >= betac)) return code;
  if (a == 0.0 && !(Tend > pseudoCritical && eosL->beta_.toDouble() < 1.5 * betac)) return code;
  const double scale = std::max(std::fabs(spec), 1.0);
  const Value keptP = this->P_, keptT = this->T_, keptAlfa = this->alfa_;
  const std::vector<Value> keptK = this->kVL_;
  const Value keptBetaV = eosV->beta_, keptBetaL = eosL->beta_;
  auto restore = [&]() {
    this->P_ = keptP;
    this->T_ = keptT;
    this->alfa_ = keptAlfa;
    this->kVL_ = keptK;
    eosV->beta_ = keptBetaV;
    eosL->beta_ = keptBetaL;
    this->residualsMissTolerance_();
  };
  // The value of the feed all of one kind at T, relative to the set-point.
  auto ofKind = [&](double kind, double T, double& g) {
    try {
      this->T_ = Value(T, "K");
      this->alfa_ = Value(kind);
      prepare_residuals();
      g = ((h ? this->calculateTotalH() : this->calculateTotalS()).toDouble() - spec) / scale;
    } catch (Error&) {
      return false;
    }
    return std::isfinite(g);
  };
  // The temperature at which the feed all of one kind meets the value (each kind's rises
  // with T), NaN where none does within the streams' bounds.
  auto kindMeets = [&](double kind) {
    auto g = [&](double T, double& out) { return ofKind(kind, T, out); };
    const double T =
        twofluid::rootOutwards(g, Tend, ::Tmin.toDouble(), ::Tmax.toDouble(), true, 1e-12, 1e-12);
    double there = NAN;
    return std::isfinite(T) && g(T, there) && std::fabs(there) <= 1e-10 ? T : NAN;
  };
  // The value of the feed's split at T, relative to the set-point; s holds the split.
  twofluid::Split s;
  auto ofSplit = [&](double T, double& g) {
    std::string why;
    try {
      if (!twofluid::phaseSplit(*eosV, P, T, z, s, why, false)) return false;
      this->P_ = Value(P, "Pa");
      this->T_ = Value(T, "K");
      this->alfa_ = Value(s.alfa);
      for (int i = 0; i < NCOMPONENTS; ++i) this->kVL_[idx(i)] = Value(s.K[idx(i)]);
      eosV->beta_ = Value(s.betaV);
      eosL->beta_ = Value(s.betaL);
      prepare_residuals();
      g = ((h ? this->calculateTotalH() : this->calculateTotalS()).toDouble() - spec) / scale;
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
      twofluid::Split lone;
      bool formed = false;
      try {
        formed = twofluid::phaseSplit(*eosV, P, T, z, lone, why, false);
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
        const bool split = s.twoPhase;
        if (std::isfinite(Tup) && splitUp && (g < 0.0) != (gUp < 0.0)) {
          // The bracket [T, Tup] mapped onto [1, 1.03], the first step of rootOutwards.
          const double lo = T, hi = Tup;
          auto inside = [&](double u, double& out) {
            return ofSplit(lo + (hi - lo) * (u - 1.0) / 0.03, out);
          };
          const double u = twofluid::rootOutwards(inside, 1.0, 1.0, 1.03, gUp > g, 1e-11, 1e-11);
          double there = NAN;
          if (std::isfinite(u) && inside(u, there) && s.twoPhase &&
              std::fabs(there) <= this->solver_.TOLF()) {
            other = lo + (hi - lo) * (u - 1.0) / 0.03;
            otherAlfa = s.alfa;
          }
        }
        Tup = T;
        gUp = g;
        splitUp = split;
      }
    }
  }
  restore();
  if (!std::isfinite(other)) return code;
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
  this->refuse_(text.str(), FlashOutcome::Kind::metSeveralTimes, std::vector<double>{Tlow, Thigh});
  return FlashOutcome::refusedCode;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template int StreamTwo<FlashVl>::refuseMetBesideSplit_(int);
template int StreamTwo<FlashVlT>::refuseMetBesideSplit_(int);
template int StreamTwo<FlashVlTx>::refuseMetBesideSplit_(int);
template int StreamTwo<FlashLlTx>::refuseMetBesideSplit_(int);

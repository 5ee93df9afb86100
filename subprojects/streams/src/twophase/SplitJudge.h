#pragma once
// The judge of the two-fluid streams whose two phases are equations of state (with or without
// an inert solid beside them; the solid stream passes its fluid's feed): the Newton flash
// takes any end whose residuals it meets, and the phase split at the end's own P and T, from
// the stability test and successive substitution, decides whether that end is the fluid's
// equilibrium. A converged end stands only where it is that split, each phase present on its
// lowest-Gibbs root, a one-phase end with its vapour fraction exactly 0 or 1. Where the end is
// not the split, or the Newton flash failed, PT starts again from the split at (Pset, Tset),
// PH and PS from the temperature and RT from the pressure whose split meets the
// specification, and the Newton solve polishes it; a specified vapour fraction is the state
// where the feed's split has it. An end the judge refutes is never a success: where nothing
// better is found the flash fails with why.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "AbsentEnd.h"
#include "FlashState.h"
#include "FluidSteps.h"
#include "PhaseSplit.h"
#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/SmartEnumerator.h"

namespace twofluid {

// Why a fluid holding three phases is no state of the stream.
inline std::string threePhases(double P, double T, const std::string& why) {
  return said(8, "flash: the fluid at ", P, " Pa and ", T,
              " K holds three phases, of which the stream holds two: ", why);
}

// Why a split whose lighter phase is denser than the vapour phase can hold is no state.
inline std::string denseLighterPhase(double P, double T, const Split& s) {
  std::ostringstream text;
  text.precision(8);
  text << "flash: the fluid at " << P << " Pa and " << T << " K splits into a dense fluid of";
  for (double v : s.y) text << " " << v;
  text << " (vapour fraction " << s.alfa << ", reduced density " << s.betaV << ") and a liquid of";
  for (double v : s.x) text << " " << v;
  text << ", and the stream's vapour phase holds no fluid denser than its critical density";
  return text.str();
}

// S is the stream, F its flash layer (whose own Newton solve polishes what the judge finds).
// The stream grants the judge its flash's state: the split, the K-values, the compositions,
// the absent phase's rule and the residuals.
template <class S, class F>
class SplitJudge {
  using FlashMode = Orvan::Utility::FlashMode;

public:
  // z: the fluid's feed, normalised (solids aside). densityRefusal, where the stream has
  // one: why a fluid phase present sits on no root of its own equation, empty where each
  // does; an end must pass it too.
  SplitJudge(S& s, std::vector<double> z, std::function<std::string()> densityRefusal = {})
      : s_(s),
        z_(std::move(z)),
        densityRefusal_(std::move(densityRefusal)),
        eosV_(dynamic_cast<Phase::EosInterface*>(&s.VphaseGeneric->model())),
        eosL_(dynamic_cast<Phase::EosInterface*>(&s.LphaseGeneric->model())) {}

  // The verdict on the Newton flash's end, sofar as read from it: sofar where the end
  // stands, a polish's where the split found ends converged, a refusal where the end is
  // refuted and nothing is found or the fluid holds a third phase, sofar where the Newton
  // flash failed.
  FlashOutcome judge(const FlashOutcome& sofar) {
    const FlashMode fm = s_.flashMode_;
    if (eosV_ == nullptr || eosL_ == nullptr || z_.empty()) return refuseThirdPhase_(sofar);
    return refuseThirdPhase_(fm == FlashMode::PA || fm == FlashMode::SA ? judgeFraction_(sofar)
                                                                        : judgeState_(sofar));
  }

private:
  // Two phases in equilibrium, each of which may still split: the feed then holds three
  // phases (a CH4/CO2 gas with water at 200 K and 20 bar: a CH4-rich gas, a CO2-rich liquid
  // and water), which two fluid phases cannot hold. Any two of them meet the flash's
  // equations at a Gibbs energy above the feed's equilibrium, and which pair a solve ends on
  // hangs on its start, so that round trips end elsewhere: no state. Mixtures of three or
  // more components only (two components hold three phases on a line alone). Returns sofar,
  // or a refusal with why.
  FlashOutcome refuseThirdPhase_(const FlashOutcome& sofar) {
    if (eosV_ == nullptr || z_.empty() || !ended_(sofar)) return sofar;
    const double a = s_.alfa_.toDouble();
    if (!(a > 0.0 && a < 1.0)) return sofar;
    if (present_() < 3) return sofar;
    const auto [x, y] = compositions_();
    std::string why;
    const double P = s_.P_.toDouble(), T = s_.T_.toDouble();
    const bool three = thirdPhase(*eosV_, P, T, x, y, why);
    // The test worked on the vapour's model: the models hold the state again.
    s_.residualsMissTolerance_();
    if (!three) return sofar;
    // A pair of phases that meets the flash's equations need not be the feed's split. Where
    // the split of least Gibbs energy at (P, T) is another whose phases this test finds
    // stable but whose lighter phase is denser than the vapour phase can hold, that is the
    // reason the state is refused. No restart from such a split: this test tries a
    // liquid-like phase and the phases' other roots only, and a restart that it passed (PR, a
    // dried kernel gas at 245 K and 70 bar) still left a phase that lowers the tangent plane
    // by 0.0075.
    Split split;
    std::string again;
    const bool dense = split_(P, T, split, false) && split.twoPhase &&
                       !(std::fabs(split.alfa - a) <= 1e-5) &&
                       !vapourHolds(*eosV_, T, split.y, split.betaV) &&
                       !thirdPhase(*eosV_, P, T, split.x, split.y, again);
    s_.residualsMissTolerance_();
    return refused_(dense ? denseLighterPhase(P, T, split) : threePhases(P, T, why));
  }

  // Whether the verdict is a Newton solve's end that converged on a state as it stands.
  bool ended_(const FlashOutcome& v) const { return v.succeeded() && s_.ended_(v.code); }
  // The refusal of the end: why, with the code the flash returns.
  static FlashOutcome refused_(std::string why, int code = FlashOutcome::refusedCode) {
    return FlashOutcome::refused(std::move(why), FlashOutcome::Kind::refused, {}, code);
  }
  // The verdict of a Newton polish of the state installed.
  FlashOutcome polish_() { return s_.judged_(s_.F::solveFlash(false, false)); }

  FlashState keep_() const { return FlashState(static_cast<const F&>(s_)); }
  // The kept state, which the models then hold again.
  void putBack_(const FlashState& kept) { kept.restore(static_cast<F&>(s_)); }

  std::size_t n_() const { return idx(NCOMPONENTS); }
  // The components the feed holds.
  long present_() const {
    return std::count_if(z_.begin(), z_.end(), [](double v) { return v > 0.0; });
  }

  void install_(double P, double T, const Split& split) {
    s_.P_ = Value(P, "Pa");
    s_.T_ = Value(T, "K");
    s_.alfa_ = Value(split.alfa);
    for (int i = 0; i < NCOMPONENTS; ++i)
      s_.kVL_[idx(i)] = components[i]->isSolid() ? Value(solidKvalue) : Value(split.K[idx(i)]);
    eosV_->beta_ = Value(split.betaV);
    eosL_->beta_ = Value(split.betaL);
    holdAbsent_();
    if (split.twoPhase) rootAtRows_();
  }

  // Both phases' densities onto their roots at the compositions the rows form from the
  // K-values and the fraction. Beside a trace liquid those carry the rounding of 1 - alfa
  // (3e-10 of x at a liquid fraction of 3e-7), and a liquid's pressure at 2 kPa moves by
  // some 5,000 times its composition's change: at the split's own densities its pressure
  // row misses the tolerance by 20 times (PC-SAFT methane with heavier traces at 120 K).
  void rootAtRows_() {
    const auto [x, y] = compositions_();
    const double P = s_.P_.toDouble(), T = s_.T_.toDouble();
    const double bV = rootAt(*eosV_, P, T, y, eosV_->beta_.toDouble());
    const double bL = rootAt(*eosL_, P, T, x, eosL_->beta_.toDouble());
    if (std::isfinite(bV)) eosV_->beta_ = Value(bV);
    if (std::isfinite(bL)) eosL_->beta_ = Value(bL);
    s_.residualsMissTolerance_();
  }

  // The absent phase of a one-phase state onto the density its rows give it at its
  // composition as it stands: the end of its branch where it has no root of its kind
  // (absentEnd), else that root: the scan's, or where the scan misses it, the one on the
  // branch the end bounds.
  void holdAbsent_() {
    s_.residualsMissTolerance_();
    const double a = s_.alfa_.toDouble();
    if (a > 0.0 && a < 1.0) return;
    Phase::EosInterface& absent = a <= 0.0 ? *eosV_ : *eosL_;
    const AbsentEnd held = s_.absentEnd_();
    if (held.phase >= 0) {
      absent.beta_ = Value(held.beta.toDouble());
      return;
    }
    const auto [x, y] = compositions_();
    const std::vector<double>& w = a <= 0.0 ? y : x;
    const double sum = std::accumulate(w.begin(), w.end(), 0.0);
    if (!(sum > 0.0)) return;
    std::vector<Value> wv(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) wv[i] = Value(w[i] / sum);
    const double scanned = absent.ownBranch(s_.P_.toDouble(), s_.T_.toDouble(), Vector(wv),
                                            a >= 1.0, absent.betac(One).toDouble());
    const auto index = a <= 0.0 ? s_.vphaseIndex_ : s_.lphaseIndex_;
    const double root =
        absentRoot(absent, s_.P_, s_.T_, s_.X(index), s_.Sumx(index), a <= 0.0, held.end, scanned);
    if (std::isfinite(root)) absent.beta_ = Value(root);
  }

  // The phases' compositions as the flash holds them: the liquid's x, the vapour's y.
  struct Compositions {
    std::vector<double> x, y;
  };
  Compositions compositions_() const {
    Compositions c{std::vector<double>(n_()), std::vector<double>(n_())};
    for (std::size_t i = 0; i < n_(); ++i) {
      c.x[i] = s_.x_[i].toDouble();
      c.y[i] = s_.y_[i].toDouble();
    }
    return c;
  }

  // The phase split of the feed at (P, T); false where it cannot be formed (the equation has
  // no root for the feed, the substitution diverged or a model refused a state).
  // A two-phase split is the same with or without its nominal phase: the end's own split,
  // where it refutes a PT end, is the one the flash starts again from, formed once.
  bool split_(double P, double T, Split& out, bool nominal) {
    if (std::fabs(P - twoPhaseP_) <= 1e-15 * P && std::fabs(T - twoPhaseT_) <= 1e-15 * T) {
      out = twoPhase_;
      return true;
    }
    std::string why;
    try {
      const bool formed = phaseSplit(*eosV_, P, T, z_, out, why, nominal);
      if (formed && out.twoPhase) {
        twoPhaseP_ = P;
        twoPhaseT_ = T;
        twoPhase_ = out;
      }
      return formed;
    } catch (Error&) {
      return false;
    }
  }

  // Whether the flash's state is the split at its own P and T: each phase it holds on its own
  // stable branch (a phase with the fraction exactly 0, held at its branch's end or not, has
  // no density to judge by), and the split's fraction, both compositions and both
  // densities, or at a bound the one phase of the split's kind on the split's root. A split
  // that cannot be formed refutes the end.
  bool agrees_() {
    const double a = s_.alfa_.toDouble();
    const int held = s_.absentEnd_().phase;
    const auto off = [&](Phase::EosInterface& eos, auto index, const auto& phase) {
      return !eos.offBranch(s_.T_, s_.X(index), s_.Sumx(index), phase->phaseType()).empty();
    };
    if ((a != 0.0 && held != 0 && off(*eosV_, s_.vphaseIndex_, s_.Vphase)) ||
        (a != 1.0 && held != 1 && off(*eosL_, s_.lphaseIndex_, s_.Lphase)))
      return false;
    if (densityRefusal_ && !densityRefusal_().empty()) return false;
    const FlashMode fm = s_.flashMode_;
    // Two phases on their lowest-Gibbs roots in equilibrium, below the feed's Gibbs
    // energy, decide it without the feed's own split (not with the density specified: a
    // PC-SAFT RT of CO2/CH4 would end 10 % off its pressure). A pair below the feed need not
    // be its split: nitrogen with 1e-6 of isopentane just below nitrogen's vapour pressure
    // meets the equations beside a trace of an isopentane-rich liquid whose gas condenses a
    // nitrogen-rich liquid of several percent. Each phase of a pair of two components is
    // tested for stability here; with three or more, refuseThirdPhase_ tests them.
    if (a > 0.0 && a < 1.0 && fm != FlashMode::RT && fm != FlashMode::RH) {
      const auto [x, y] = compositions_();
      const double P = s_.P_.toDouble(), T = s_.T_.toDouble();
      std::string why;
      const bool binary = present_() < 3;
      const bool holds = splitHolds(*eosV_, P, T, z_, x, y, a, eosV_->beta_.toDouble(),
                                    eosL_->beta_.toDouble(), 1e-7) &&
                         !(binary && thirdPhase(*eosV_, P, T, x, y, why));
      // The test worked on the vapour's model: it holds the vapour's composition again (the
      // total pressure of RT and RH takes it as it stands).
      eosV_->precompute(s_.T_, s_.X(s_.vphaseIndex_));
      if (holds) return true;
    }
    Split split;
    const bool formed = split_(s_.P_.toDouble(), s_.T_.toDouble(), split, false);
    eosV_->precompute(s_.T_, s_.X(s_.vphaseIndex_));
    if (!formed) return false;
    // One phase where the feed splits is below its dew point (or above its bubble point)
    // however small the phase that forms: not stable, whatever its fraction's distance.
    if (split.twoPhase && (a == 0.0 || a == 1.0)) return false;
    // One phase, of the split's kind: a fluid the split calls vapour is no liquid (their
    // caloric models differ, PC-SAFT's liquid takes the ideal liquid's enthalpy). A trace of
    // a second phase is no rounding of the one phase: where the bound itself misses the
    // specification (the trace of the other kind moved H or S), the end is none.
    if (!split.twoPhase && a != split.alfa) return false;
    return onSplit_(split, a);
  }

  // Whether the flash's phases at the vapour fraction a are the split: both phases of a
  // two-phase split (endIsSplit), else the one phase on the split's root.
  bool onSplit_(const Split& split, double a) const {
    if (split.twoPhase) {
      const auto [x, y] = compositions_();
      return endIsSplit(split, a, eosV_->beta_.toDouble(), eosL_->beta_.toDouble(), x, y);
    }
    const double beta = (a > 0.5 ? eosV_ : eosL_)->beta_.toDouble();
    const double ref = split.alfa > 0.5 ? split.betaV : split.betaL;
    return std::fabs(beta - ref) <= 1e-4 * ref;
  }

  // A converged end that is the split at its state, its residuals evaluated there meeting
  // the tolerance. A split at a bound is one phase: the fraction goes exactly onto the bound,
  // from either side (GERG-2004's rich gas at 50 bar and 200 K ended at -1.1e-16), before
  // the state is judged (the phase it leaves with nothing has no density to judge by); a
  // trace phase of the feed's own split is no rounding of the bound, and the end stands as
  // the Newton solve left it. The residuals evaluated once more at the state returned make
  // every model hold it (PC-SAFT's density is the one of its last pressure) when the stream
  // writes its properties.
  bool stands_(const FlashOutcome& v) {
    if (!ended_(v)) return false;
    const Value ended = s_.alfa_;
    const double a = ended.toDouble();
    if (a != 0.0 && a != 1.0 && std::fabs(a - std::round(a)) <= 1e-6) {
      s_.alfa_ = Value(a > 0.5 ? 1.0 : 0.0);
      if (agrees_() && s_.residualsMissTolerance_().empty()) return true;
      s_.alfa_ = ended;
    }
    return agrees_() && s_.residualsMissTolerance_().empty();
  }

  FlashOutcome judgeState_(const FlashOutcome& sofar) {
    if (stands_(sofar)) return sofar;
    const bool converged = ended_(sofar);
    // The Newton flash's end, which keeps its own verdict where it failed.
    const FlashState start = keep_();
    auto refuted = [&](const char* why) {
      putBack_(start);
      if (!converged) return sofar;
      return refused_(
          std::string("flash: the end is not the phase split of the fluid at its state, and ") +
          why);
    };

    // The split at (P, T), installed, and the residual of the specification there.
    Split last;
    auto residualAt = [&](double P, double T, std::size_t row, double& g) {
      if (!split_(P, T, last, true)) return false;
      install_(P, T, last);
      return FluidSteps<S, F>::residualRow(s_, row, g);
    };
    auto solve1d = [&](double v0, double lowest, double highest, bool increasing, bool inT,
                       std::size_t row) {
      return rootOfSpecification(residualAt, inT, s_.Pset_.toDouble(), s_.Tset_.toDouble(), row, v0,
                                 lowest, highest, increasing);
    };
    const double T0 = s_.T.toDouble(), P0 = s_.P.toDouble();
    const double Tstart = std::isfinite(T0) && T0 > 0.0 ? T0 : 300.0;
    const double Pstart = std::isfinite(P0) && P0 > 0.0 ? P0 : 101325.0;
    bool placed = false;
    switch (s_.flashMode_) {
      case FlashMode::PT:
        placed = split_(s_.Pset_.toDouble(), s_.Tset_.toDouble(), last, true);
        if (placed) install_(s_.Pset_.toDouble(), s_.Tset_.toDouble(), last);
        break;
      // (H - Hset)/Hset rises with T where the set-point is positive, falls where negative.
      case FlashMode::PH:
      case FlashMode::PS:
        placed = solve1d(Tstart, ::Tmin.toDouble(), ::Tmax.toDouble(),
                         (s_.flashMode_ == FlashMode::PH ? s_.Hset_ : s_.Sset_).toDouble() > 0.0,
                         true, 0);
        break;
      case FlashMode::RT:
        placed = solve1d(Pstart, ::Pmin.toDouble(), ::Pmax.toDouble(), true, false, 2);
        break;
      default: break;
    }
    if (!placed) return refuted("no phase split meets the specification");
    const double Pfound = s_.P_.toDouble(), Tfound = s_.T_.toDouble();
    const Split found = last;
    // One phase whose absent phase has no root of its kind: the rows hold its density at
    // the end of its branch and the fraction on its bound, as at every evaluation.
    const FlashOutcome polished = polish_();
    ORVAN_LOG_IF(s_.logs(4), 4,
                 "restarted from the split at " << Pfound << " Pa and " << Tfound
                                                << " K, the Newton solve returned "
                                                << polished.code);
    if (stands_(polished)) return polished;
    // The Newton polish left the split (past the critical temperature a dense fluid the split
    // names vapour lies beyond the densities the vapour's unknown reaches: methane at 192 K
    // and 49 bar, b/v 0.3135 against 0.3119): the split itself is the state where its
    // residuals, evaluated there, meet the tolerance. A one-phase split's nominal phase has
    // its composition follow its K-values: a few substitutions on the stream's own
    // equilibrium rows, ln K_i -= r_i, bring them to the rows' tolerance.
    install_(Pfound, Tfound, found);
    s_.withdrawRefusal_();
    s_.residualsMissTolerance_();
    if (!found.twoPhase) {
      // Near a critical point of the mixture the substitution contracts slowly: every fifth
      // step is taken past its dominant eigenvalue lambda, by lambda / (1 - lambda) of it.
      const int first = s_.solver_.size() - NCOMPONENTS;
      std::vector<double> step(n_(), 0.0), before(n_(), 0.0);
      for (int it = 0; it < 300; ++it) {
        double worst = 0.0, same = 0.0, cross = 0.0;
        for (int i = 0; i < NCOMPONENTS; ++i) {
          const double r = s_.solver_.F_[first + i];
          step[idx(i)] = 0.0;
          if (components[i]->isSolid() || !std::isfinite(r)) continue;
          worst = std::max(worst, std::fabs(r));
          step[idx(i)] = -r;
          same += r * r;
          cross += r * before[idx(i)];
        }
        const double lambda = it % 5 == 4 && cross != 0.0 ? -same / cross : 0.0;
        const double past = lambda > 0.0 && lambda < 0.999 ? 1.0 + lambda / (1.0 - lambda) : 1.0;
        for (int i = 0; i < NCOMPONENTS; ++i)
          s_.kVL_[idx(i)] = Value(s_.kVL_[idx(i)].toDouble() * std::exp(past * step[idx(i)]));
        before = step;
        holdAbsent_();
        s_.residualsMissTolerance_();
        if (worst < 1e-12) break;
      }
    }
    const std::string missed = s_.residualsMissTolerance_();
    if (missed.empty() && (!densityRefusal_ || densityRefusal_().empty())) return s_.judged_(0);
    // No state: the code says so even where the polish's own end returned 0.
    std::string why = missed.empty() ? densityRefusal_()
                                     : "flash: the phase split at its state is no solution of "
                                       "the stream's equations, " +
                                           missed;
    // A split the stream cannot hold: its lighter phase is dense, unless that phase or the
    // liquid splits again (then the fluid holds three phases).
    if (found.twoPhase && !vapourHolds(*eosV_, Tfound, found.y, found.betaV)) {
      std::string again;
      why = thirdPhase(*eosV_, Pfound, Tfound, found.x, found.y, again)
                ? threePhases(Pfound, Tfound, again)
                : denseLighterPhase(Pfound, Tfound, found);
      s_.residualsMissTolerance_();
    }
    const int code = sofar.code != 0      ? sofar.code
                     : polished.code != 0 ? polished.code
                                          : FlashOutcome::refusedCode;
    return refused_(std::move(why), code);
  }

  // Why the state the flash holds is not the feed's split at the specified vapour fraction,
  // empty where it is.
  std::string fractionRefused_() {
    const std::size_t n = n_();
    const double a = s_.alfa_.toDouble(), P = s_.P_.toDouble(), T = s_.T_.toDouble();
    const auto [x, y] = compositions_();
    const double sumx = std::accumulate(x.begin(), x.end(), 0.0);
    const double sumy = std::accumulate(y.begin(), y.end(), 0.0);
    double apart = 0.0;
    std::vector<Value> xv(n), yv(n);
    for (std::size_t i = 0; i < n; ++i) {
      xv[i] = Value(x[i] / sumx);
      yv[i] = Value(y[i] / sumy);
      apart += std::fabs(x[i] / sumx - y[i] / sumy);
    }
    // The vapour is the lighter phase: a fraction of 1 whose incipient liquid is lighter
    // than the feed names a bubble point a dew point.
    double rhoV = NAN, rhoL = NAN;
    std::vector<double> lnphi(n);
    try {
      rhoV = eosV_->lnphiAt(P, T, Vector(yv), eosV_->beta_.toDouble(), lnphi,
                            Orvan::Utility::PhaseType::vapor);
      rhoL = eosL_->lnphiAt(P, T, Vector(xv), eosL_->beta_.toDouble(), lnphi,
                            Orvan::Utility::PhaseType::liquid);
    } catch (Error&) {
    }
    Split split;
    const bool formed = split_(P, T, split, false);
    // The judge's evaluations worked on the models: they hold the state again.
    s_.residualsMissTolerance_();
    bool holds = formed && apart > 1e-5 && !(rhoV > rhoL);
    if (holds && a > 0.0 && a < 1.0) {
      holds = split.twoPhase && std::fabs(split.alfa - a) <= 1e-5;
      for (std::size_t i = 0; holds && i < n; ++i)
        holds = std::fabs(s_.y_[i].toDouble() / sumy - split.y[i]) <= 1e-5;
    } else if (holds) {
      // At a bound the feed splits there within the tolerance, the phase about to form that
      // of the split: a trace that condenses below the dew point (water in methane) leaves a
      // split of 1 - 1.2e-6 whose liquid is the trace's, not the incipient liquid.
      holds = onSplit_(split, a);
    }
    // At a bound the phase about to form stands on a stable root of its own kind: one held
    // at its branch's end, or off its own branch (an incipient vapour of CO2/CH4 where its
    // raw pressure falls with density), makes no saturation.
    std::string incipient;
    if (holds && (a <= 0.0 || a >= 1.0)) {
      const bool vapour = a <= 0.0;
      if (s_.absentEnd_().phase == (vapour ? 0 : 1)) {
        incipient = "has no root of its own kind";
      } else {
        const auto index = vapour ? s_.vphaseIndex_ : s_.lphaseIndex_;
        const std::string off = (vapour ? eosV_ : eosL_)
                                    ->offBranch(s_.T_, s_.X(index), s_.Sumx(index),
                                                (vapour ? s_.Vphase : s_.Lphase)->phaseType());
        if (!off.empty()) incipient = "lies off its own branch: " + off;
      }
      holds = incipient.empty();
    }
    if (holds) return {};
    const std::string at = said(10, " at ", P, " Pa and ", T, " K");
    const std::string why =
        !(apart > 1e-5)      ? std::string("both phases are the feed on one root")
        : rhoV > rhoL        ? std::string("its vapour is denser than its liquid")
        : !incipient.empty() ? "the " + std::string(a <= 0.0 ? "vapour" : "liquid") +
                                   " about to form" + at + " " + incipient
        : !formed ? "its phase split" + at + " cannot be formed"
        : split.twoPhase
            ? "its phase split" + at + said(10, " has the vapour fraction ", split.alfa)
            : "it is one phase" + at + ", on another root";
    return "flash: the feed at the state found does not split at the vapour fraction specified: " +
           why;
  }

  // The temperature at which the feed's split at P has the vapour fraction a (at a bound,
  // the fraction inside it); NaN where none is found. last holds the split there. A
  // one-phase split counts as +1 or -1, so that a root is met on the two-phase side. With
  // guess, the split is first followed by Newton's method from T0; otherwise, or where that
  // leaves the two-phase range, the fraction, which rises with T, is bracketed outwards from
  // T0 and closed to 1e-7 in the fraction or 1e-9 of T (enough for the Newton polish).
  double fractionTemperature_(double P, double T0, double a, double inside, Split& last,
                              bool guess) {
    const bool bound = a <= 0.0 || a >= 1.0;
    const double target = a <= 0.0 ? inside : a >= 1.0 ? 1.0 - inside : a;
    bool newton = false;
    auto g = [&](double T, double& out) {
      if (!split_(P, T, last, true)) return false;
      if (!last.twoPhase) {
        out = last.alfa > target ? 1.0 : -1.0;
      } else if (newton && bound) {
        // Toward a bound the fraction bends over (a step from a split of 1e-3 lands past the
        // bound): the square of its distance from the bound bends the other way, so that
        // Newton's steps stay inside.
        const double d = a <= 0.0 ? last.alfa : 1.0 - last.alfa;
        out = (a <= 0.0 ? 1.0 : -1.0) * (d * d - inside * inside);
      } else {
        out = last.alfa - target;
      }
      return std::isfinite(out);
    };
    const double lowest = ::Tmin.toDouble(), highest = ::Tmax.toDouble();
    if (guess) {
      newton = true;
      const double T =
          newtonInInverseT(g, T0, lowest, highest, bound ? 1e-2 * inside * inside : 1e-7);
      newton = false;
      if (std::isfinite(T) && last.twoPhase) return T;
    }
    const double T = rootWithin(g, 1e-3, T0, lowest, highest, true, 1e-7, 1e-9);
    return std::isfinite(T) && last.twoPhase ? T : NAN;
  }

  // The split at the fraction a at the pressure P (fractionTemperature_ from guess, a bound's
  // 1e-4 of T into the two-phase range), installed with the fraction a, and its entropy row
  // there; false where the feed does not split at the fraction at P. T holds its temperature,
  // last the split.
  bool entropyAt_(double a, double P, double guess, Split& last, double& T, double& out) {
    const double inside = a <= 0.0 ? 1e-4 : a >= 1.0 ? -1e-4 : 0.0;
    T = fractionTemperature_(P, guess * (1.0 + inside), a, 1e-4, last, true);
    if (!std::isfinite(T)) return false;
    install_(P, T, last);
    s_.alfa_ = Value(a);
    return FluidSteps<S, F>::residualRow(s_, 1, out);
  }

  // SA: the pressure P at which the split at the fraction a (fractionTemperature_) has the
  // specified entropy; the entropy's row rises or falls with P (a bubble point's liquid gains
  // entropy as it warms, a dew point's vapour loses it as it is compressed): the search goes
  // outwards from the stream's pressure the way the row runs there (both ways where that
  // cannot be told). Along the pressure the temperature is guessed from the last two found,
  // linear in ln P. Returns the temperature, NaN where none is found; last holds the split
  // there.
  double entropyOnFraction_(double a, Split& last, double& P) {
    const double T0 = s_.T.toDouble(), P0 = s_.P.toDouble();
    const double Tfrom = std::isfinite(T0) && T0 > 0.0 ? T0 : 300.0;
    double Tat = NAN;
    // The last two (ln P, T) found.
    double lnP1 = NAN, T1 = NAN, lnP2 = NAN, T2 = NAN;
    auto g = [&](double Pat, double& out) {
      const double lnP = std::log(Pat);
      double guess = NAN;
      if (std::isfinite(T2) && lnP1 != lnP2)
        guess = T1 + (T1 - T2) * (lnP - lnP1) / (lnP1 - lnP2);
      else if (std::isfinite(T1))
        guess = T1;
      if (!entropyAt_(a, Pat, std::isfinite(guess) ? guess : Tfrom, last, Tat, out)) return false;
      if (lnP != lnP1) {
        lnP2 = lnP1;
        T2 = T1;
      }
      lnP1 = lnP;
      T1 = Tat;
      return true;
    };
    double from = std::isfinite(P0) && P0 > 0.0 ? P0 : 101325.0;
    double g0 = NAN, g1 = NAN;
    // A start above every pressure at which the feed splits at the fraction (past its
    // cricondenbar) moves down in steps of 3 % to the first that does, twelve steps at most
    // (a factor of 1.4): a failed evaluation runs the whole bracket in T.
    for (int k = 0; k < 12 && !g(from, g0); ++k) from /= 1.03;
    const bool probed = std::isfinite(g0) && g(from / 1.001, g1);
    for (int way = 0; way < (probed ? 1 : 2); ++way) {
      const bool increasing = probed ? g0 >= g1 : way == 0;
      P = rootWithin(g, 1e-6, from, ::Pmin.toDouble(), ::Pmax.toDouble(), increasing, 1e-10, 1e-10);
      if (std::isfinite(P)) return Tat;
    }
    return NAN;
  }

  // An SA end stands only where no other state has its entropy at its fraction: inside the
  // two-phase range the split's entropy at one fraction can fall and rise again along the
  // pressure (CO2/CH4 30/70 in PR at 0.7: the split at 2 MPa and 196.97 K has its entropy
  // again at 69.4 kPa and 134.15 K), and a solve ends on whichever it meets. The split at the
  // fraction is followed along ln P from the end both ways, in steps of a factor of 1.25
  // up and 1.6 down, to where the feed no longer splits at the fraction (the last step
  // toward that edge halved four times); each sign change of the row apart from the end's
  // own is closed in on. The end where it is the only state, else the refusal naming each
  // state's pressure and temperature. Inside the range only: at a bound each point of the
  // walk closes in on a split 1e-4 from the bound, some forty of them at some 0.2 s each.
  FlashOutcome metElsewhere_(const FlashOutcome& ended, double a) {
    if (s_.flashMode_ != FlashMode::SA || !(a > 0.0 && a < 1.0)) return ended;
    const FlashState end = keep_();
    const double Pend = s_.P_.toDouble(), Tend = s_.T_.toDouble();
    struct Point {
      double P, T, g;
    };
    std::vector<Point> points;
    Split last;
    const double lowest = ::Pmin.toDouble(), highest = ::Pmax.toDouble();
    for (const double factor : {1.25, 1.0 / 1.6}) {
      // (ln P, T) of the last two points on this side, the end the first.
      double lnP1 = std::log(Pend), T1 = Tend, lnP2 = NAN, T2 = NAN;
      auto guess = [&](double P) {
        return std::isfinite(T2) ? T1 + (T1 - T2) * (std::log(P) - lnP1) / (lnP1 - lnP2) : T1;
      };
      auto step = [&](double P) {
        Point p{P, NAN, NAN};
        if (!entropyAt_(a, P, guess(P), last, p.T, p.g) || !std::isfinite(p.g)) return false;
        points.push_back(p);
        lnP2 = lnP1;
        T2 = T1;
        lnP1 = std::log(P);
        T1 = p.T;
        return true;
      };
      double P = Pend, lnStep = std::log(factor);
      bool edge = false;
      for (int k = 0; k < 40 && !edge; ++k) {
        // Down past a factor of 40 the steps widen by half each: the split's entropy there
        // follows -R ln P of a gas nearly ideal.
        if (k >= 8 && factor < 1.0) lnStep *= 1.5;
        const double next = std::clamp(P * std::exp(lnStep), lowest, highest);
        if (next == P) break;
        // Below the lowest temperature the models take the feed splits at no state.
        if (guess(next) < ::Tmin.toDouble()) break;
        edge = !step(next);
        if (!edge) P = next;
      }
      if (!edge || factor < 1.0) continue;
      double beyond = std::clamp(P * std::exp(lnStep), lowest, highest);
      for (int k = 0; k < 4; ++k) {
        const double mid = std::sqrt(P * beyond);
        if (step(mid))
          P = mid;
        else
          beyond = mid;
      }
    }
    std::sort(points.begin(), points.end(),
              [](const Point& p, const Point& q) { return p.P < q.P; });
    std::vector<Point> met{{Pend, Tend, 0.0}};
    for (std::size_t k = 1; k < points.size(); ++k) {
      const Point &p = points[k - 1], &q = points[k];
      if ((p.g < 0.0) == (q.g < 0.0) || (p.P < Pend && q.P > Pend)) continue;
      // Closed in on between its neighbours, linear in ln P on [1, 2].
      const auto at = [&](double u) { return p.P * std::pow(q.P / p.P, u - 1.0); };
      Point r{NAN, NAN, NAN};
      auto g = [&](double u, double& out) {
        r.P = at(u);
        return entropyAt_(a, r.P, p.T + (q.T - p.T) * (u - 1.0), last, r.T, out);
      };
      const double u = rootWithin(g, 1e-6, 1.0, 1.0, 2.0, q.g > p.g, 1e-10, 1e-10);
      // A row that jumps (the split onto another branch) changes its sign at no state.
      if (std::isfinite(u)) met.push_back(r);
    }
    putBack_(end);
    if (met.size() < 2) return ended;
    std::sort(met.begin(), met.end(), [](const Point& p, const Point& q) { return p.P < q.P; });
    std::ostringstream text;
    text.precision(10);
    text << "SA flash: the entropy specified is met by " << met.size()
         << " states at the vapour fraction " << a << ": ";
    std::vector<double> pressures;
    for (std::size_t k = 0; k < met.size(); ++k) {
      text << (k ? ", " : "") << met[k].P << " Pa and " << met[k].T << " K";
      pressures.push_back(met[k].P);
    }
    text << " (the split's entropy at the fraction falls and rises again along the pressure "
            "inside its two-phase range): it names no single state";
    return FlashOutcome::refused(text.str(), FlashOutcome::Kind::metSeveralTimes,
                                 std::move(pressures));
  }

  // A mixture's split at its P and T is one: a specified vapour fraction is the state where
  // that split has it. Equal fugacities also hold with both phases on the feed's root (any
  // fraction), and near a critical point of the mixture with two phases a hair apart on a
  // saddle of the tangent plane, where the feed itself splits at another fraction (water 0.9
  // with CO2 and CH4 at 30 MPa: vapour fraction 0 at 633.39 K, where the feed splits at
  // 0.778). A state whose split at its own P and T has another fraction is no state. At a
  // bound the feed is one phase (or splits there within the tolerance) whatever the
  // one-phase fluid is named, on the root of the phase that holds it.
  FlashOutcome judgeFraction_(const FlashOutcome& sofar) {
    // The end's fraction, on the bound the set point names where it lies a rounding off it
    // (a failed Newton solve's 1e-17 where 0 is set is no bound). The set point itself is the
    // whole stream's beside a solid, the end's the fluid's.
    double a = s_.alfa_.toDouble();
    const double set = s_.Vphase->fraction.toDouble();
    if ((set == 0.0 || set == 1.0) && std::fabs(a - set) <= 1e-9) a = set;
    std::string refused;
    if (ended_(sofar)) {
      refused = fractionRefused_();
      if (refused.empty()) return metElsewhere_(sofar, a);
    }
    // Where the Newton solve failed or ended elsewhere, PA seeks the temperature at which the
    // feed's split at Pset has the fraction, SA the pressure whose such temperature gives the
    // split the entropy, and the Newton solve polishes the split found there.
    const FlashState start = keep_();
    const double T0 = s_.T.toDouble();
    Split last;
    double found = NAN, Pfound = NAN;
    if (s_.flashMode_ == FlashMode::PA) {
      Pfound = s_.Pset_.toDouble();
      found = fractionTemperature_(Pfound, std::isfinite(T0) && T0 > 0.0 ? T0 : 300.0, a, 1e-6,
                                   last, false);
    } else if (s_.flashMode_ == FlashMode::SA) {
      found = entropyOnFraction_(a, last, Pfound);
      if (!std::isfinite(found) && refused.empty())
        refused = said(10, "SA flash: no pressure found, from ", s_.P.toDouble(),
                       " Pa a factor of ten the way the entropy nears its set point or up to "
                       "where the feed no longer splits at the fraction, at which the feed's "
                       "split at the vapour fraction ",
                       a, " has the entropy ", s_.Sset_.toDouble(), " J/(kmol*K)");
    }
    if (std::isfinite(found)) {
      install_(Pfound, found, last);
      s_.alfa_ = Value(a);
      const FlashOutcome polished = polish_();
      ORVAN_LOG_IF(s_.logs(4), 4,
                   "restarted from the split at " << Pfound << " Pa and " << found
                                                  << " K, the Newton solve returned "
                                                  << polished.code);
      if (ended_(polished)) {
        const std::string again = fractionRefused_();
        if (again.empty()) return metElsewhere_(polished, a);
        if (refused.empty()) refused = again;
      }
    }
    putBack_(start);
    if (refused.empty()) return s_.judged_(sofar.code);
    return refused_(std::move(refused));
  }

  S& s_;
  std::vector<double> z_;
  std::function<std::string()> densityRefusal_;
  Phase::EosInterface* eosV_;
  Phase::EosInterface* eosL_;
  // The last two-phase split formed, at (twoPhaseP_, twoPhaseT_), within this judgement.
  double twoPhaseP_ = std::numeric_limits<double>::quiet_NaN();
  double twoPhaseT_ = std::numeric_limits<double>::quiet_NaN();
  Split twoPhase_;
};

}  // namespace twofluid

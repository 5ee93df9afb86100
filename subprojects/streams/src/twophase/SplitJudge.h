#pragma once
// The judge of the two-fluid streams whose phases are equations of state (the solid stream
// passes its fluid's feed): a Newton end stands only where it is the feed's phase split at its
// own P and T (stability test and substitution), each phase present on its lowest-Gibbs root,
// a one-phase end exactly on its bound. Otherwise PT starts again from the split at
// (Pset, Tset), PH and PS from the temperature, RT from the pressure, PA and SA from the state
// whose split meets the specification, and the Newton solve polishes it; where nothing is
// found the flash fails with why.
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

// From v0, where g is g0, steps doubling (up) or halving within [lowest, highest] to the last
// point before g changes sign, from which a bracket reaching a factor of ten closes in; NaN
// where g fails or keeps its sign up to the bound.
template <class G>
double beforeSignChange(G&& g, double v0, double g0, bool up, double lowest, double highest) {
  for (double v = v0, gv = g0;;) {
    if (gv == 0.0) return v;
    const double next = std::clamp(up ? 2.0 * v : 0.5 * v, lowest, highest);
    double there = NAN;
    if (next == v || !g(next, there)) return NAN;
    if ((there < 0.0) != (gv < 0.0)) return v;
    v = next;
    gv = there;
  }
}

// S is the stream, which grants the judge its flash's state, F its flash layer.
template <class S, class F>
class SplitJudge {
public:
  // z: the fluid's feed, normalised (solids aside). densityRefusal, where given: why a fluid
  // phase present sits on no root of its own equation, empty where each does.
  SplitJudge(S& s, std::vector<double> z, std::function<std::string()> densityRefusal = {})
      : s_(s),
        z_(std::move(z)),
        densityRefusal_(std::move(densityRefusal)),
        eosV_(dynamic_cast<Phase::EosInterface*>(&s.VphaseGeneric->model())),
        eosL_(dynamic_cast<Phase::EosInterface*>(&s.LphaseGeneric->model())) {}

  // The verdict on the Newton flash's end sofar: sofar where the end stands or the flash
  // failed, a polish's where a split found ends converged, else a refusal.
  FlashOutcome judge(const FlashOutcome& sofar) {
    const FlashMode fm = s_.flashMode_;
    if (eosV_ == nullptr || eosL_ == nullptr || z_.empty()) return refuseThirdPhase_(sofar);
    if (fm == FlashMode::PA) return judgeFraction_(sofar);
    return refuseThirdPhase_(fm == FlashMode::SA ? judgeFraction_(sofar) : judgeState_(sofar));
  }

private:
  // Two phases in equilibrium of which one splits again: the feed holds three phases (CH4/CO2
  // with water at 200 K and 20 bar), and which pair a solve ends on hangs on its start: no
  // state. Three or more components only (two hold three phases on a line alone).
  FlashOutcome refuseThirdPhase_(const FlashOutcome& sofar) {
    if (eosV_ == nullptr || z_.empty() || !ended_(sofar)) return sofar;
    const double a = s_.alfa_.toDouble();
    if (!(a > 0.0 && a < 1.0) || presentCount(z_) < 3) return sofar;
    const auto [x, y] = compositions_();
    std::string why;
    const double P = s_.P_.toDouble(), T = s_.T_.toDouble();
    const bool three = thirdPhase(*eosV_, P, T, x, y, why);
    // The test worked on the vapour's model: the models hold the state again.
    s_.residualsMissTolerance_();
    if (!three) return sofar;
    // Where the least-Gibbs split at (P, T) is another pair, stable to this test but with a
    // lighter phase denser than the vapour phase holds, that is why; no restart from it (the
    // test tries a liquid-like phase and the other roots only).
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
  // The verdict of a Newton polish of the split found at (P, T), installed.
  FlashOutcome polish_(double P, double T) {
    const FlashOutcome polished = s_.judged_(s_.F::solveFlash(false, false));
    ORVAN_LOG_IF(s_.logs(4), 4,
                 "restarted from the split at "
                     << P << " Pa and " << T << " K, the Newton solve returned " << polished.code);
    return polished;
  }

  // Why the flash's vapour (or liquid) lies off its own stable branch, empty where it does not.
  std::string offBranch_(bool vapour) const {
    const auto index = vapour ? s_.vphaseIndex_ : s_.lphaseIndex_;
    return (vapour ? eosV_ : eosL_)
        ->offBranch(s_.T_, s_.X(index), s_.Sumx(index),
                    (vapour ? s_.Vphase : s_.Lphase)->phaseType());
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

  // Both phases' densities onto their roots at the compositions the rows form: beside a trace
  // liquid those carry the rounding of 1 - alfa, which moves a liquid's pressure at 2 kPa by
  // some 5,000 times its change (PC-SAFT methane with heavier traces at 120 K).
  void rootAtRows_() {
    const auto [x, y] = compositions_();
    const double P = s_.P_.toDouble(), T = s_.T_.toDouble();
    const double bV = rootAt(*eosV_, P, T, y, eosV_->beta_.toDouble());
    const double bL = rootAt(*eosL_, P, T, x, eosL_->beta_.toDouble());
    if (std::isfinite(bV)) eosV_->beta_ = Value(bV);
    if (std::isfinite(bL)) eosL_->beta_ = Value(bL);
    s_.residualsMissTolerance_();
  }

  // The absent phase of a one-phase state onto the density its rows give it: its branch's end
  // where it has no root of its kind (absentEnd_), else that root (absentRoot).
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
  std::pair<std::vector<double>, std::vector<double>> compositions_() const {
    std::vector<double> x(idx(NCOMPONENTS)), y(idx(NCOMPONENTS));
    for (std::size_t i = 0; i < idx(NCOMPONENTS); ++i) {
      x[i] = s_.x_[i].toDouble();
      y[i] = s_.y_[i].toDouble();
    }
    return {x, y};
  }

  // The phase split of the feed at (P, T); false where it cannot be formed. A two-phase split,
  // the same with or without its nominal phase, is formed once (a PT end's, restarted from).
  // One reached from the two-phase split from is not kept: no stability test settled it.
  bool split_(double P, double T, Split& out, bool nominal, Split from = {}) {
    if (std::fabs(P - twoPhaseP_) <= 1e-15 * P && std::fabs(T - twoPhaseT_) <= 1e-15 * T) {
      out = twoPhase_;
      return true;
    }
    std::string why;
    try {
      const bool formed = phaseSplit(*eosV_, P, T, z_, out, why, nominal, &from);
      if (formed && out.twoPhase && !from.twoPhase) {
        twoPhaseP_ = P;
        twoPhaseT_ = T;
        twoPhase_ = out;
      }
      return formed;
    } catch (Error&) {
      return false;
    }
  }

  // Whether the flash's state is the split at its own P and T: each phase it holds (one held
  // at its branch's end has no density to judge by) on its own stable branch, and the split's
  // fraction, compositions and densities, or at a bound the one phase on the split's root.
  bool agrees_() {
    const double a = s_.alfa_.toDouble();
    const int held = s_.absentEnd_().phase;
    if ((a != 0.0 && held != 0 && !offBranch_(true).empty()) ||
        (a != 1.0 && held != 1 && !offBranch_(false).empty()))
      return false;
    if (densityRefusal_ && !densityRefusal_().empty()) return false;
    const FlashMode fm = s_.flashMode_;
    // Two phases on their lowest-Gibbs roots in equilibrium below the feed's Gibbs energy
    // decide it without the feed's split (not at a set density: a PC-SAFT RT of CO2/CH4 would
    // end 10 % off its pressure). Such a pair need not be the split (nitrogen with 1e-6 of
    // isopentane just below nitrogen's vapour pressure): each phase of two components is
    // tested for stability here; with three or more, refuseThirdPhase_ tests them.
    if (a > 0.0 && a < 1.0 && fm != FlashMode::RT && fm != FlashMode::RH) {
      const auto [x, y] = compositions_();
      const double P = s_.P_.toDouble(), T = s_.T_.toDouble();
      std::string why;
      const bool holds = splitHolds(*eosV_, P, T, z_, x, y, a, eosV_->beta_.toDouble(),
                                    eosL_->beta_.toDouble(), 1e-7) &&
                         !(presentCount(z_) < 3 && thirdPhase(*eosV_, P, T, x, y, why));
      // The tests worked on the vapour's model: it holds the vapour's composition again.
      eosV_->precompute(s_.T_, s_.X(s_.vphaseIndex_));
      if (holds) return true;
    }
    Split split;
    const bool formed = split_(s_.P_.toDouble(), s_.T_.toDouble(), split, false);
    eosV_->precompute(s_.T_, s_.X(s_.vphaseIndex_));
    if (!formed) return false;
    // One phase where the feed splits is past its dew or bubble point, however small the phase.
    if (split.twoPhase && (a == 0.0 || a == 1.0)) return false;
    // One phase, of the split's kind (PC-SAFT's liquid takes the ideal liquid's enthalpy); a
    // trace of a second phase is no rounding of it.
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
  // the tolerance; a fraction within 1e-6 of a bound judged on the bound first. The last
  // evaluation makes every model hold the state returned (PC-SAFT's density is its last P's).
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
    const FlashState start(static_cast<const F&>(s_));
    // The split at (P, T), installed, and the residual of the specification there.
    Split last;
    auto residualAt = [&](double P, double T, std::size_t row, double& g) {
      if (!split_(P, T, last, true)) return false;
      install_(P, T, last);
      return s_.residualRow_(row, g);
    };
    auto solve1d = [&](double v0, double lowest, double highest, bool increasing, bool inT,
                       std::size_t row) {
      return rootOfSpecification(residualAt, inT, s_.Pset_.toDouble(), s_.Tset_.toDouble(), row, v0,
                                 lowest, highest, increasing);
    };
    const FlashMode fm = s_.flashMode_;
    bool placed = false;
    if (fm == FlashMode::PT) {
      placed = split_(s_.Pset_.toDouble(), s_.Tset_.toDouble(), last, true);
      if (placed) install_(s_.Pset_.toDouble(), s_.Tset_.toDouble(), last);
    } else if (fm == FlashMode::PH || fm == FlashMode::PS) {
      // (H - Hset)/Hset rises with T where the set-point is positive, falls where negative.
      placed = solve1d(positiveOr(s_.T.toDouble(), 300.0), ::Tmin.toDouble(), ::Tmax.toDouble(),
                       (fm == FlashMode::PH ? s_.Hset_ : s_.Sset_).toDouble() > 0.0, true, 0);
    } else if (fm == FlashMode::RT) {
      const double lowest = ::Pmin.toDouble(), highest = ::Pmax.toDouble();
      const double from = positiveOr(s_.P.toDouble(), 101325.0), T = s_.Tset_.toDouble();
      auto rt = [&](double P, double& g) { return residualAt(P, T, 2, g); };
      placed = solve1d(from, lowest, highest, true, false, 2);
      // From afar (a vapour at 10 kPa from 30 MPa) the search again, within a factor of two
      // first (not at once: beside a split's jump the row can cross twice in a factor of two).
      double g = 0.0;
      const double near =
          placed || !rt(from, g) ? NAN : beforeSignChange(rt, from, g, g < 0.0, lowest, highest);
      if (std::isfinite(near)) placed = solve1d(near, lowest, highest, true, false, 2);
    }
    if (!placed) {
      start.restore(static_cast<F&>(s_));
      return converged ? refused_(
                             "flash: the end is not the phase split of the fluid at its "
                             "state, and no phase split meets the specification")
                       : sofar;
    }
    const double Pfound = s_.P_.toDouble(), Tfound = s_.T_.toDouble();
    const Split found = last;
    const FlashOutcome polished = polish_(Pfound, Tfound);
    if (stands_(polished)) return polished;
    // The polish left the split (a dense fluid the split names vapour can lie beyond the
    // vapour's densities): the split is the state where its residuals meet the tolerance, a
    // one-phase split's nominal phase brought onto the rows by substitution, ln K_i -= r_i.
    install_(Pfound, Tfound, found);
    s_.withdrawRefusal_();
    s_.residualsMissTolerance_();
    if (!found.twoPhase) {
      // Near a critical point of the mixture the substitution contracts slowly: every fifth
      // step is taken past its dominant eigenvalue lambda, by lambda / (1 - lambda) of it.
      const int first = s_.solver_.size() - NCOMPONENTS;
      std::vector<double> step(idx(NCOMPONENTS), 0.0), before(idx(NCOMPONENTS), 0.0);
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
    // A split whose lighter phase is dense is no state (three where a phase splits again).
    const bool dense = found.twoPhase && !vapourHolds(*eosV_, Tfound, found.y, found.betaV);
    if (missed.empty() && !dense && (!densityRefusal_ || densityRefusal_().empty()))
      return s_.judged_(0);
    // No state: the code says so even where the polish's own end returned 0.
    std::string why = missed.empty() && !dense ? densityRefusal_()
                                               : "flash: the phase split at its state is no "
                                                 "solution of the stream's equations, " +
                                                     missed;
    if (dense) {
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
    const std::size_t n = idx(NCOMPONENTS);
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
    const bool inside = a > 0.0 && a < 1.0;
    if (holds && inside) {
      holds = split.twoPhase && std::fabs(split.alfa - a) <= 1e-5;
      for (std::size_t i = 0; holds && i < n; ++i)
        holds = std::fabs(s_.y_[i].toDouble() / sumy - split.y[i]) <= 1e-5;
    } else if (holds) {
      // At a bound the feed splits there within the tolerance, the phase about to form the
      // split's (water in methane below its dew point splits at 1 - 1.2e-6 into a trace).
      holds = onSplit_(split, a);
    }
    // Each phase, at a bound the one about to form, on its own stable branch (a PC-SAFT vapour
    // of 90 % water at 9.56 MPa and 124.57 K, past its critical packing, is a second liquid).
    const std::string off = !holds   ? std::string()
                            : inside ? offBranch_(true) + offBranch_(false)
                                     : offBranch_(a <= 0.0);
    if (off.empty() && holds) return {};
    const std::string at = said(10, " at ", P, " Pa and ", T, " K");
    const std::string phase = inside     ? "split"
                              : a <= 0.0 ? "vapour about to form"
                                         : "liquid about to form";
    const std::string why =
        !(apart > 1e-5) ? std::string("both phases are the feed on one root")
        : rhoV > rhoL   ? std::string("its vapour is denser than its liquid")
        : !off.empty()  ? "the " + phase + at + " lies off its own branch: " + off
        : !formed       ? "its phase split" + at + " cannot be formed"
        : split.twoPhase
            ? "its phase split" + at + said(10, " has the vapour fraction ", split.alfa)
            : "it is one phase" + at + ", on another root";
    return "flash: the feed at the state found does not split at the vapour fraction specified: " +
           why;
  }

  // The temperature at which the feed's split at P has the vapour fraction a (at a bound,
  // inside it), a one-phase split counting as +1 or -1: Newton's method from T0 and slope,
  // else bracketed from T0 and closed to 1e-12 or 1e-9 of T. NaN where none; last the split.
  double fractionTemperature_(double P, double T0, double a, double inside, Split& last,
                              double* slope, bool* falling = nullptr, bool exact = false) {
    const bool bound = a <= 0.0 || a >= 1.0;
    const bool onlyFalling = falling != nullptr && *falling && !bound;
    const double target = a <= 0.0 ? inside : a >= 1.0 ? 1.0 - inside : a;
    const double enough = bound ? 1e-2 * inside * inside : 1e-7;
    bool newton = slope != nullptr, warm = newton, down = false;
    // A one-phase split counts by its kind alone, and only a two-phase one ends the search.
    // Newton's secants take its fraction, 0 or 1, which the split's own meets at the boundary:
    // a secant to +-1 creeps (the kernel gas in PR at 1e-5 Pa took 30 splits from 130 K).
    // Near the fraction the splits are full ones: the one the Newton ends on is its own check.
    auto g = [&](double T, double& out) {
      if (!split_(P, T, last, false, warm ? last : Split{})) return false;
      if (!last.twoPhase && !newton) {
        out = last.alfa > target ? 1.0 : -1.0;
      } else if (newton && bound) {
        // Toward a bound the fraction bends over (a step from a split of 1e-3 lands past it):
        // the square of its distance from the bound bends the other way and keeps it inside.
        const double d = a <= 0.0 ? last.alfa : 1.0 - last.alfa;
        out = (a <= 0.0 ? 1.0 : -1.0) * (d * d - inside * inside);
      } else if (!newton && !vapourHolds(*eosV_, T, last.y, last.betaV)) {
        // A lighter phase denser than the vapour holds is none (CH4/CO2 60/40 in GERG at 55.6
        // kPa: a dense fluid of 0.6 below 106.97 K, a vapour of 0.457 to 1 above, 0.5 at 107.90).
        out = onlyFalling ? 1.0 : -1.0;
      } else {
        out = down && newton ? target - last.alfa : last.alfa - target;
      }
      warm = warm && !(std::fabs(out) < 100.0 * enough);
      return std::isfinite(out);
    };
    const double lowest = ::Tmin.toDouble(), highest = ::Tmax.toDouble();
    if (slope != nullptr) {
      // Each split from the last (warm) first, the fraction rising, then falling, along T; a walk
      // keeps the side found (*falling, then alone tried): the full split there checks the end.
      for (int side = onlyFalling ? 1 : 0; side < 2; ++side) {
        down = side == 1;
        if (down && !onlyFalling) *slope = NAN;
        double T = newtonInInverseT(g, T0, lowest, highest, enough, slope);
        // A fraction flat in T (3e-8 per K) leaves T kelvins off at |da| < 1e-7: on to 1e-9 of T,
        // and, off the bounds, from a T0 taken at once on the falling side or exact, slope unknown.
        const double fine = 1e-9 * std::fabs(*slope) / T0;
        if (std::isfinite(T) && (fine < enough || ((down || exact) && !bound && std::isnan(fine))))
          T = newtonInInverseT(g, T, lowest, highest, std::fmax(fine, 1e-15), slope);
        double settled = NAN;
        if (std::isfinite(T) && g(T, settled) && std::fabs(settled) < enough && last.twoPhase) {
          if (falling != nullptr) *falling = down;
          return T;
        }
      }
      newton = false;
      warm = false;
    }
    // The fraction jumps where the split changes branch (CO2/CH4 30/70 at 55.6 kPa: from 0.5456
    // to one phase at 106.6457557 K), a bracket closed on it meets no set point between.
    const double T = rootWithin(g, 1e-3, T0, lowest, highest, !onlyFalling, 1e-12, 1e-9, 100.0);
    return std::isfinite(T) && last.twoPhase ? T : NAN;
  }

  // The split at the fraction a at P (from guess, at a bound 1e-4 of T inside) installed
  // with a, and its entropy row, slope the fraction's in 1/T (NaN: none yet); false where
  // there is none. T its temperature, last the split.
  bool entropyAt_(double a, double P, double guess, double& slope, Split& last, double& T,
                  double& out, bool* falling = nullptr, bool exact = false) {
    const double inside = a <= 0.0 ? 1e-4 : a >= 1.0 ? -1e-4 : 0.0;
    T = fractionTemperature_(P, guess * (1.0 + inside), a, 1e-4, last, &slope, falling, exact);
    if (!std::isfinite(T)) return false;
    // The row at the split's own phases, K_i = y_i / x_i: K-values from the fugacities take
    // the liquid's Z at its raw pressure, 1e-5 of the row at 0.0207 Pa (CO2/CH4, 75.6 K).
    Split own = last;
    for (std::size_t i = 0; own.twoPhase && i < idx(NCOMPONENTS); ++i)
      if (own.x[i] > 0.0) own.K[i] = own.y[i] / own.x[i];
    install_(P, T, own);
    s_.alfa_ = Value(a);
    return s_.residualRow_(1, out);
  }

  // The last two (ln P, T) found along P (T1 alone a start), T linear in ln P, the last slope.
  struct Along {
    double lnP1 = NAN, T1 = NAN, lnP2 = NAN, T2 = NAN, slope = NAN;
    bool falls = false, exact = false;
    double guess(double lnP) const {
      return std::isfinite(lnP2) && lnP1 != lnP2 ? T1 + (T1 - T2) * (lnP - lnP1) / (lnP1 - lnP2)
                                                 : T1;
    }
  };

  // entropyAt_ at P from along's guess, the split found joining along.
  bool entropyAlong_(double a, double P, Along& along, Split& last, double& T, double& out) {
    const double lnP = std::log(P);
    if (!entropyAt_(a, P, along.guess(lnP), along.slope, last, T, out, &along.falls, along.exact))
      return false;
    if (lnP == along.lnP1)
      along.T1 = T;
    else
      along = Along{lnP, T, along.lnP1, along.T1, along.slope, along.falls};
    return true;
  }

  // SA: the pressure P at which the split at the fraction a has the entropy set, sought from
  // the stream's pressure the way the row runs there (both ways where that cannot be told).
  // Returns the temperature, NaN where none is found; last holds the split there. P0 and T0
  // start the fraction's falling side along T, where its rising one has none (water-rich z6).
  double entropyOnFraction_(double a, Split& last, double& P, double P0 = NAN, double T0 = NAN) {
    const double lowest = ::Pmin.toDouble(), highest = ::Pmax.toDouble();
    double Tat = NAN;
    Along along{.T1 = positiveOr(T0, positiveOr(s_.T.toDouble(), 300.0)), .falls = T0 > 0.0};
    auto g = [&](double Pat, double& out) { return entropyAlong_(a, Pat, along, last, Tat, out); };
    // A split over 1e-7 off the fraction is a jump of it: it guides the search, no start or end.
    auto state = [&](double Pat) {
      return std::isfinite(Pat) && (!(a > 0.0 && a < 1.0) || std::fabs(last.alfa - a) <= 1e-7);
    };
    auto first = [&, fresh = along](double Pat, double& out) {
      if (g(Pat, out) && state(Pat)) return true;
      along = fresh;
      return false;
    };
    double from = positiveOr(P0, positiveOr(s_.P.toDouble(), 101325.0));
    double g0 = NAN, g1 = NAN;
    // A start past the cricondenbar moves down in steps of 3 % to the first pressure at which
    // the feed splits at the fraction, twelve at most (a failure costs a bracket in T).
    const double start = from;
    bool splits = false;
    for (int k = 0; k < 12 && !(splits = first(from, g0)); ++k) from /= 1.03;
    // One below the pressures at which it splits there moves up, doubling, to the first that
    // does (water holding 1 % of its CO2 and CH4, fraction 0.0990, needs MPa).
    for (double up = 2.0 * start; !splits && up <= highest; up *= 2.0)
      if ((splits = first(up, g0))) from = up;
    const double Tfrom = Tat;
    const bool probed = splits && g(from / 1.001, g1) && state(from);
    // A root between the start and its probe is closed on between them: 3 % steps from the start
    // can pass the edge of the fraction onto its jumps (z0 at 547.7 kPa, 1e-6 of P above it).
    const bool between = probed && (g0 < 0.0) != (g1 < 0.0);
    for (int way = 0; way < (probed ? 1 : 2); ++way) {
      const bool increasing = probed ? g0 >= g1 : way == 0;
      P = rootWithin(g, 1e-6, between ? from / 1.001 : from, between ? from / 1.001 : lowest,
                     between ? from : highest, increasing, 1e-10, 1e-10);
      if (state(P)) return Tat;
    }
    if (!probed) return NAN;
    // From afar (the kernel gas's split at 74 kPa from 4.05 MPa) the probed way again, within
    // a factor of two first.
    along = Along{.lnP1 = std::log(from), .T1 = Tfrom, .falls = T0 > 0.0};
    const double near = beforeSignChange(g, from, g0, (g0 < 0.0) == (g0 >= g1), lowest, highest);
    if (std::isfinite(near)) P = rootWithin(g, 1e-6, near, lowest, highest, g0 >= g1, 1e-10, 1e-10);
    return state(P) ? Tat : T0 > 0.0 ? NAN : entropyOnFraction_(a, last, P, from, Tfrom / 1.03);
  }

  // A point of a walk (SA's along the pressure, PA's along T): its state and row there.
  struct Point {
    double P, T, g;
  };

  // Where the row keeps its sign at three points of the walk but comes nearest zero at the
  // middle one, it can cross zero and come back between them: two states the walk's steps pass
  // by (CO2/CH4 10/90 in PR at 0.7: the split at 1 MPa and 155.32 K has its entropy again at
  // 0.67 MPa, both between points at 0.65 and 1.04 MPa where the row is -3.6e-5 and -4.1e-5).
  // (Beside the end, the point just off it shows one.) The turn of the parabola through the
  // three in ln P is tried, three times at most, each time from the three points nearest it,
  // until the row there takes the other sign; that point joins the walk (points, sorted by P).
  void turnsBack_(double a, const Point& end, std::vector<Point>& points, Split& last) {
    const auto sign = [](double g) { return g < 0.0 ? -1 : 1; };
    std::vector<Point> found;
    for (std::size_t k = 0; k + 2 < points.size(); ++k) {
      // Point k + 1 between its neighbours, on one side of the end.
      if (points[k].P < end.P && points[k + 2].P > end.P) continue;
      std::vector<Point> three{points[k], points[k + 1], points[k + 2]};
      const double mid = std::fabs(three[1].g);
      if (!(mid < std::fabs(three[0].g) && mid < std::fabs(three[2].g))) continue;
      const int outer = sign(three[0].g);
      if (outer != sign(three[2].g) || sign(three[1].g) != outer) continue;
      for (int tries = 0; tries < 3; ++tries) {
        const double u0 = std::log(three[0].P), u1 = std::log(three[1].P),
                     u2 = std::log(three[2].P);
        const double d1 = (three[1].g - three[0].g) / (u1 - u0);
        const double d2 = (three[2].g - three[1].g) / (u2 - u1);
        const double c = (d2 - d1) / (u2 - u0);
        if (!(c != 0.0)) break;
        const double u = 0.5 * (u0 + u1) - d1 / (2.0 * c);
        if (!(u > u0 && u < u2)) break;
        const double turn = three[0].g + (u - u0) * (d1 + c * (u - u1));
        // A turn that stays well on the points' side crosses nothing.
        if (!(three[1].g == 0.0 || sign(turn) != outer ||
              std::fabs(turn) < 0.5 * std::fabs(three[1].g)))
          break;
        const std::size_t i = u < u1 ? 0 : 1;
        Point m{std::exp(u), NAN, NAN};
        Along between{std::log(three[i].P), three[i].T, std::log(three[i + 1].P), three[i + 1].T};
        if (!entropyAt_(a, m.P, between.guess(u), between.slope, last, m.T, m.g)) break;
        if (sign(m.g) != outer) {
          found.push_back(m);
          break;
        }
        // The three nearest the turn, the least |g| in the middle.
        std::vector<Point> four{three[0], three[1], three[2], m};
        std::ranges::sort(four, {}, &Point::P);
        const std::size_t j = std::fabs(four[1].g) <= std::fabs(four[2].g) ? 0 : 1;
        three = {four[j], four[j + 1], four[j + 2]};
      }
    }
    points.insert(points.end(), found.begin(), found.end());
    std::ranges::sort(points, {}, &Point::P);
  }

  // An end stands only where no other state meets its specification at its fraction: SA's
  // entropy can fall and rise again along P (CO2/CH4 30/70 in PR at 0.7: 2 MPa and 196.97 K,
  // 69.4 kPa and 134.15 K), PA's fraction along T (water 0.9 with CO2 and CH4 in SRK at 30 MPa:
  // 0.10423 at 550 K and 631.24 K). The split is followed from the end both ways to where the
  // feed no longer splits at the fraction (inside the range only: at a bound SA's walk costs
  // seconds), SA's on the end's side of the fraction along T (z6 in PC-SAFT at 4.05 MPa and
  // 200 K: the other's step up lands at 252 K), each sign change of the row apart from the end's
  // closed in on between its points, linear in ln P and T, SA's T closed to 1e-9 of it (z0 in PR
  // at 804.06 kPa was named at 796.7). A row that jumps (one phase, or the split onto another
  // branch) changes its sign at no state, nor at a dense vapour or third phase.
  FlashOutcome metElsewhere_(const FlashOutcome& ended, double a) {
    if (!(a > 0.0 && a < 1.0)) return ended;
    const bool pa = s_.flashMode_ == FlashMode::PA;
    const FlashState kept(static_cast<const F&>(s_));
    const Point end{s_.P_.toDouble(), s_.T_.toDouble(), 0.0};
    std::vector<Point> points;
    Split last;
    if (pa) {
      walkAlongT_(a, end, points);
    } else {
      const double lowest = ::Pmin.toDouble(), highest = ::Pmax.toDouble();
      Split side;
      const bool falls = split_(end.P, end.T + 0.1, side, false) && side.twoPhase && side.alfa < a;
      for (const double factor : {1.25, 1.0 / 1.6}) {
        Along along{.lnP1 = std::log(end.P), .T1 = end.T, .falls = falls, .exact = true};
        // A point on the fraction (1; the last two older and newer, the end first), a jump of
        // it over 1e-7 off, T where a bracket closed on it (2: the walk goes on from one; closing
        // in, one lies beyond and guides no guess), or none (0).
        Point older = end, newer = end;
        auto step = [&](double P, bool walking) {
          Point p{P, NAN, NAN};
          const Along kept = along;
          if (!entropyAlong_(a, P, along, last, p.T, p.g)) return 0;
          const int is = std::fabs(last.alfa - a) <= 1e-7 ? 1 : walking ? 2 : 0;
          if (is == 0) along = kept;
          if (is == 1) older = std::exchange(newer, p);
          if (is != 0) points.push_back(p);
          return is;
        };
        // Closing in on the edge or a jump along the points on the fraction (on): four halvings,
        // four more while the row falls toward zero at the last two such points. It can cross
        // 0.6 % inside an edge (z6 at 4.0 MPa), or at a jump's (z0 in PR at 547.7 kPa and 200 K:
        // on the fraction at 767 kPa and down to some 540 kPa, a jump at 502.5 kPa).
        auto closeIn = [&](double in, double out, Along on) {
          const Along walked = std::exchange(along, on);
          for (int k = 0; k < 8 && (k < 4 || std::fabs(newer.g) < std::fabs(older.g)); ++k) {
            const double mid = std::sqrt(in * out);
            (step(mid, false) == 1 ? in : out) = mid;
          }
          along = walked;
        };
        // A tenth of a step off the end the row has the sign of the end's own crossing (nearer,
        // a fraction flat in T leaves it to chance): a first step of the other sign passed a
        // second (z6 in PC-SAFT at 4.05 MPa: 4.7157 MPa). Exact: its T taken at once is closed
        // (z6 in PR at 10 kPa and 200 K: 0.35 K off); the point joins along without exact.
        step(end.P * std::pow(factor, 0.1), true);
        double P = end.P, lnStep = std::log(factor);
        // Up, the walk goes on to the edge or the bound (40 steps from 509 Pa stopped short of
        // a second state at 4.05 MPa); down past a factor of 40 the steps widen by half each:
        // the split's entropy there follows -R ln P of a gas nearly ideal.
        for (int k = 0, was = 1; factor > 1.0 || k < 40; ++k) {
          if (k >= 8 && factor < 1.0) lnStep *= 1.5;
          const double next = std::clamp(P * std::exp(lnStep), lowest, highest);
          // Below the lowest temperature the models take the feed splits at no state.
          if (next == P || along.guess(std::log(next)) < ::Tmin.toDouble()) break;
          const Along kept = along;
          const int now = step(next, true);
          if (now == 0 || (now == 2 && was == 1)) closeIn(P, next, now == 0 ? along : kept);
          if (now == 0) break;
          P = next;
          was = now;
        }
      }
      std::ranges::sort(points, {}, &Point::P);
      turnsBack_(a, end, points, last);
    }
    const auto along = pa ? &Point::T : &Point::P;
    std::vector<Point> met{end};
    for (std::size_t k = 1; k < points.size(); ++k) {
      const Point &p = points[k - 1], &q = points[k];
      if ((p.g < 0.0) == (q.g < 0.0) || (p.*along < end.*along && q.*along > end.*along)) continue;
      Point r{NAN, NAN, NAN};
      double slope = NAN;
      auto g = [&](double u, double& out) {
        r = {p.P * std::pow(q.P / p.P, u - 1.0), p.T + (q.T - p.T) * (u - 1.0), NAN};
        if (!pa) return entropyAt_(a, r.P, r.T, slope, last, r.T, out, nullptr, true);
        if (!split_(r.P, r.T, last, false)) return false;
        out = last.alfa - a;
        return true;
      };
      const double tolerance = pa ? 1e-7 : 1e-6, enough = pa ? 1e-12 : 1e-10;
      const double u = rootWithin(g, tolerance, 1.0, 1.0, 2.0, q.g > p.g, enough, enough);
      std::string why;
      if (std::isfinite(u) && vapourHolds(*eosV_, r.T, last.y, last.betaV) &&
          !thirdPhase(*eosV_, r.P, r.T, last.x, last.y, why))
        met.push_back(r);
    }
    kept.restore(static_cast<F&>(s_));
    if (met.size() < 2) return ended;
    std::ranges::sort(met, {}, along);
    std::string text = pa ? said(10, "PA flash: the vapour fraction ", a, " at ", end.P,
                                 " Pa is met by ", met.size(), " states: ")
                          : said(10, "SA flash: the entropy specified is met by ", met.size(),
                                 " states at the vapour fraction ", a, ": ");
    std::vector<double> values;
    for (const Point& m : met) {
      text += said(10, values.empty() ? "" : ", ", pa ? "" : said(10, m.P, " Pa and "), m.T, " K");
      values.push_back(m.*along);
    }
    text += pa ? " (the feed's split at the pressure has the fraction again along the temperature"
               : " (the split's entropy at the fraction falls and rises again along the pressure";
    text += " inside its two-phase range): it names no single state";
    return FlashOutcome::refused(text, FlashOutcome::Kind::metSeveralTimes, std::move(values));
  }

  // PA's walk along T from 0.1 K off the end (points sorted by T), each point from the last one's
  // split, the first from the end's (a substitution alone), each step at most twice the last, 3 %
  // of T and half the way to where the line through the last two points meets a (0.1 K at least).
  void walkAlongT_(double a, const Point& end, std::vector<Point>& points) {
    const double P = end.P, lowest = ::Tmin.toDouble(), highest = ::Tmax.toDouble();
    for (const double way : {1.0, -1.0}) {
      double T = end.T, step = 0.1;
      Point before = end;
      Split walked, inside;
      split_(P, end.T, inside, false);
      for (int k = 0; k < 400; ++k) {
        T = std::clamp(T + way * step, lowest, highest);
        if (!split_(P, T, walked, false, inside)) break;
        const Point p{P, T, walked.alfa - a};
        points.push_back(p);
        // Beside a critical point (each |ln K| below 2) the fraction can turn and sweep through
        // a just inside the edge, closed in on to 1e-6 of T: the water-rich feed from 0.294 at
        // 628.86 K (|ln K| up to 0.49) to a at 631.244 K, one phase at 631.296 and 647.73 K.
        bool alike = true;
        for (std::size_t i = 0; i < inside.K.size(); ++i)
          alike = alike && !(z_[i] > 0.0 && std::fabs(std::log(inside.K[i])) >= 2.0);
        double in = before.T, out = T;
        while (!walked.twoPhase && alike && std::fabs(out - in) > 1e-6 * T) {
          const double mid = 0.5 * (in + out);
          Split m;
          if (!split_(P, mid, m, false, inside)) break;
          (m.twoPhase ? in : out) = mid;
          points.push_back({P, mid, m.alfa - a});
          if (m.twoPhase) inside = m;
        }
        // Where the lighter phase is a dense fluid the walk ends: a state it met there is none.
        const bool vapour = walked.twoPhase && vapourHolds(*eosV_, T, walked.y, walked.betaV);
        if (!vapour || T == lowest || T == highest) break;
        inside = walked;
        const double ahead = p.g * (p.T - before.T) / (before.g - p.g) * way;
        step =
            std::min({2.0 * step, 0.03 * T, ahead > 0.0 ? std::max(0.1, 0.5 * ahead) : INFINITY});
        before = p;
      }
    }
    std::ranges::sort(points, {}, &Point::T);
  }

  // A specified vapour fraction is the state where the feed's split at its P and T has it:
  // equal fugacities also hold with both phases on the feed's root, or a hair apart near a
  // mixture's critical point (water 0.9 with CO2 and CH4 at 30 MPa: fraction 0 at 633.39 K,
  // where the feed splits at 0.778). At a bound the feed is one phase on its phase's root.
  FlashOutcome judgeFraction_(const FlashOutcome& sofar) {
    // The end's fraction, on the bound set where it lies a rounding off it (a failed solve's
    // 1e-17 is no bound). A failed solve's fraction is where it stopped: the one sought is
    // then the fluid's at which the stream's is set.
    const double set = s_.Vphase->fraction.toDouble();
    double a = ended_(sofar) ? s_.alfa_.toDouble() : s_.fluidFractionSet_(Value(set)).toDouble();
    if ((set == 0.0 || set == 1.0) && std::fabs(a - set) <= 1e-9) a = set;
    // A PA end where the fluid holds three phases is no state either, and the search runs (CO2
    // and CH4 with 5.8 % water at 547.7 kPa: 186.16 K, below 196.08 K where the water splits).
    auto refusal = [&](const FlashOutcome& v) {
      const std::string why = fractionRefused_();
      if (!why.empty() || s_.flashMode_ != FlashMode::PA) return why;
      const FlashOutcome judged = refuseThirdPhase_(v);
      return judged.succeeded() ? std::string() : judged.message;
    };
    std::string refused = ended_(sofar) ? refusal(sofar) : std::string();
    if (ended_(sofar) && refused.empty()) return metElsewhere_(sofar, a);
    // Elsewhere PA seeks the temperature at which the feed's split at Pset has the fraction,
    // SA the pressure at which that split has the entropy, and the Newton solve polishes it.
    const FlashState start(static_cast<const F&>(s_));
    Split last;
    const bool pa = s_.flashMode_ == FlashMode::PA;
    const double T0 = positiveOr(s_.T.toDouble(), 300.0);
    double Pfound = s_.Pset_.toDouble();
    const double found = pa ? fractionTemperature_(Pfound, T0, a, 1e-6, last, nullptr)
                            : entropyOnFraction_(a, last, Pfound);
    if (!std::isfinite(found) && refused.empty())
      refused = pa ? said(10, "PA flash: no temperature found, from ", T0,
                          " K the way a rising fraction nears its set point, at which the feed's",
                          " split at ", Pfound, " Pa has the vapour fraction ", a)
                   : said(10, "SA flash: no pressure found, from ", s_.P.toDouble(),
                          " Pa the way the entropy nears its set point, a factor of ten and then "
                          "in steps doubling, up to where the feed no longer splits at the "
                          "fraction or to the pressure's bound, at which the feed's split at the "
                          "vapour fraction ",
                          a, " has the entropy ", s_.Sset_.toDouble(), " J/(kmol*K)");
    if (std::isfinite(found)) {
      install_(Pfound, found, last);
      s_.alfa_ = Value(a);
      const FlashOutcome polished = polish_(Pfound, found);
      if (ended_(polished)) {
        const std::string again = refusal(polished);
        if (again.empty()) return metElsewhere_(polished, a);
        if (refused.empty()) refused = again;
      }
    }
    start.restore(static_cast<F&>(s_));
    return refused.empty() ? s_.judged_(sofar.code) : refused_(std::move(refused));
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

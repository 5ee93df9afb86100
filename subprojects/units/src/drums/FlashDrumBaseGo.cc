// FlashDrumBase: the calculation (go, the flash specification, the residuals).
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "../checks/DropDerivatives.h"
#include "../reactions/ReactionLog.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/FlashDrumBase.h"
#include "orvan/units/InputCheck.h"
#include "orvan/units/OutletBounds.h"
#include "orvan/units/Reaction.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/BaseActive.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::PhaseIndex;
using reactionlog::printed;

namespace {

constexpr double fractionTolerance = 2.220446049250313e-08;
constexpr double mismatch = 1000.0;  // W for the duty, W/K for the entropy power

std::string secondLetter(const std::string& option) {
  return option.size() > 1 ? option.substr(1, 1) : std::string();
}

using unitinputs::dropDerivatives;

// Where an enthalpy lies below that of the coldest state the stream takes at P, or above
// that of its hottest, why no state has it; empty where it lies between them, where that
// state is at the bound itself, or where no PT flash of the stream finds a state. The coldest and
// hottest are its own PT flashes from its temperature bounds inwards, in steps of 10 K, the first
// that finds a state (a natural gas at 20 bar and 50 K splits into two liquids, which the stream
// refuses). H rises with T at a fixed pressure: between them some state has it.
std::string enthalpyBeyondStates(Stream& out, Phase::MassMolarProperties& props, double H,
                                 const Value& P, double lowest, double highest) {
  auto atBound = [&](double T, double& h) {
    try {
      out.P = P;
      out.T = Value(T, "K");
      out.setFlash(Orvan::Utility::FlashMode::PT);
      out.estimate(out.P, out.T);
      out.precompute_isIdeal();
      out.solveFlash(false, false);
      if (!out.outcome().succeeded()) return false;
      out.calculateX(out.representation());
      h = props.H.toDouble();
    } catch (Error&) {
      return false;
    }
    return std::isfinite(h);
  };
  // The first state from a bound inwards: its temperature, or NaN where there is none.
  auto firstState = [&](double from, double step, double& h) {
    for (double T = from; step > 0.0 ? T <= highest : T >= lowest; T += step)
      if (atBound(T, h)) return T;
    return std::numeric_limits<double>::quiet_NaN();
  };
  std::ostringstream why;
  double h = 0.0;
  // A state at the bound itself leaves the refusal to the stream's flash, which names the
  // bound it clipped to.
  if (const double T = firstState(lowest, 10.0, h); std::isfinite(T) && T != lowest && H < h)
    why << "below that of its coldest state, " << h << " J/kmol at " << T << " K";
  else if (const double T = firstState(highest, -10.0, h);
           std::isfinite(T) && T != highest && H > h)
    why << "above that of its hottest state, " << h << " J/kmol at " << T << " K";
  if (why.tellp() == 0) return {};
  std::ostringstream named;
  named << "no state of the feed at " << P.toDouble() << " Pa has the enthalpy " << H
        << " J/kmol: " << why.str();
  return named.str();
}

}  // namespace

void FlashDrumBase::go(Calculatable::SolutionMode mode, int level) {
  const char* function = "void FlashDrumBase::go(Calculatable::SolutionMode, int)";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag() << " with option = " << option.value << ", "
                                << nReactions.value << " reactions and myout_: "
                                << (myout_ ? myout_->tag() : std::string("(none)")));
    // Both refusals come before anything is reset or written.
    checkOption_(function);
    checkCounts_(function);
    resetErrors();
    // Checked before the outlet is written, so that the unit calculates again once the
    // input is put right.
    InputCheck check(*this);
    checkInputs_(check);
    refused_ = !check.ok();
    if (refused_) return;
    holdSwitchedInputs_();
    setup_of();
    pressureDrop(this, option.value.substr(0, 1), deltaP, deltaPMax, beta, deltaPMax, P,
                 flowcoefficient, pin.vdot, function);
    refused_ = !check("P", P, inputcheck::positive);
    if (refused_) return;
    // A start from scratch, as a first calculation makes it: at the temperature the deriving
    // unit chose, else the set point, else ambient.
    auto fresh = [&] {
      static const Value ambient(298.15, "K");  // built once
      auto usable = [](const Value& t) {
        return std::isfinite(t.toDouble()) && t.toDouble() > 0.0;
      };
      myout_->T = usable(freshT_) ? freshT_ : usable(T) ? Value(T) : ambient;
      setFlash_();
      estimate_();
    };
    // The last calculation failed on the way: its numbers are no start.
    const bool restart = restart_();
    setFlash_();
    if (nreactionEquilibriums.value == 0) computeReactionConversions_();
    const bool sequential = mode == Calculatable::sequential;
    if (sequential && (isPristine() || restart)) fresh();
    if (mode == Calculatable::simultaneous || mode == Calculatable::onePass) {
      if (residuals.size() < size()) residuals.resize(size());
      calculateResidualsLocal();
    } else {
      // Without equilibrium reactions the drum's equations are the outlet's own: where the
      // stream's own flash found the state its specification names, that state is the
      // drum's answer, and a polish that fails from it leaves it as the flash decided (an
      // IAPWS-95 outlet the stream flashes on its own terms, the drum's Newton solve on
      // the stream's residuals ran to its iteration limit).
      std::vector<double> flashed;
      // Whether the outlet is one phase: a polish that takes it across a bound of its split
      // (all vapour to a trace of liquid of 7.2e-5, or back) ends on another state than the
      // one its flash judged, which no judge has seen.
      auto onePhase = [&] {
        const Phase::Mass* v = myout_->findPhase(PhaseIndex::vapor);
        const double a = v ? v->fraction.toDouble() : 0.0;
        return a == 0.0 || a == 1.0;
      };
      bool flashedOnePhase = false;
      // Why no state has the specification, where the outlet's flashes show it.
      std::string none;
      auto start = [&](bool fromScratch) {
        flashed.clear();
        none.clear();
        if (!sequential || nreactionEquilibriums.value != 0) return;
        if (!startFromSpecification_(fromScratch, &none)) return;
        flashed.resize(size());
        init(flashed.data());
        flashedOnePhase = onePhase();
      };
      start(isPristine() || restart);
      // Without a state there is nothing for the solve to find (from the outlet's flashes
      // it ran to its iteration limit, or ended on a split of two equal phases): the error
      // names why.
      auto solveUnlessNone = [&] {
        if (!none.empty()) return -1;
        init(solver_.x_);
        return solver_.solve();
      };
      int code = solveUnlessNone();
      bool solved = code == 0 && !solver_.nonConverged();
      // The last state can lie too far from this one for Newton's method: once more from
      // the start of a first calculation before the failure is reported.
      if (!solved && flashed.empty() && sequential && !isPristine() && !restart) {
        ORVAN_LOG(2, "Solving again from a fresh start");
        fresh();
        start(true);
        code = solveUnlessNone();
        solved = code == 0 && !solver_.nonConverged();
      }
      // Where the outlet's own flash found no state and the drum's solve did, the flash
      // judges that end from there: it refused natural gas at 185 K and 30 bar with a trace
      // of water as three phases where the stream holds two, and the solve from the end it
      // refused met its rows at once on a split with no third phase. A refusal there is the
      // drum's error; a flash that only stops short of its tolerance leaves the end standing.
      std::string refusal;
      if (solved && flashed.empty() && sequential && nreactionEquilibriums.value == 0 &&
          none.empty()) {
        std::vector<double> polished(size());
        init(polished.data());
        try {
          myout_->solveFlash(false, false);
          if (myout_->outcome().refusal()) refusal = myout_->outcome().message;
        } catch (Error& e) {
          ORVAN_LOG(4, "the outlet's own flash from the polish's end: " << e.message());
        }
        setFlash_();
        for (unsigned i = 0; i < size(); ++i) setValue(i, polished[i]);
        if (residuals.size() < size()) residuals.resize(size());
        calculateResidualsLocal();
      }
      if (!refusal.empty()) {
        setError(refusal);
        solved = false;
      } else if (!flashed.empty() && (!solved || onePhase() != flashedOnePhase)) {
        ORVAN_LOG(2, "The polish failed or left the flash's phases: the outlet's own flash stands");
        for (unsigned i = 0; i < size(); ++i) setValue(i, flashed[i]);
        // Evaluated there once more, so that the outlet's phases are the flash's again.
        if (residuals.size() < size()) residuals.resize(size());
        calculateResidualsLocal();
        code = 0;
        solved = true;
      } else if (!none.empty()) {
        setError(none);
        solved = false;
      } else {
        // A doubtful end left the residuals short of their tolerance: a failed flash.
        if (code != 0) setError(solver_.message(code));
        if (solver_.nonConverged()) setError("Flash convergence failure in FlashDrumBase::go;");
      }
      failed_ = !solved;
      // The drum's solve moves the outlet's unknowns past the bounds the stream's own flash
      // keeps: such an end, failed or not, is judged by the stream's flash from there, which
      // clips it to the bound and refuses it by name unless its residuals meet their
      // tolerance at the bound.
      if (const std::string why = outletbounds::refusedBeyondBounds(*myout_); !why.empty()) {
        // Once, where the outlet's own flash refused the end for being beyond them.
        if (why != refusal) setError(why);
        failed_ = true;
      }
      NITER = none.empty() ? solver_.iterations_ : 0;
    }
    ORVAN_LOG(4, "Calculating myout_ of type " << myout_->type());
    myout_->calculateX(myout_->representation());

    ORVAN_LOG(4, "Calculating duty and deltas if required and set local canonical state");
    const std::string L = secondLetter(option.value);
    if (L != "A") {
      Phase::Mass* vapour = myout_->findPhase(PhaseIndex::vapor);
      alfa = vapour ? Value(vapour->fraction) : Value(0.0);
    }
    if (L != "T") T = myout_->T;
    if (myout_Tphase_MNP == nullptr) {
      if (L != "H") duty.clear();
      if (L != "S") deltas.clear();
    } else {
      const Phase::MassMolarProperties& out = *myout_Tphase_MNP;
      const Value Hd = pin.mdot * pin.h - out.mdot * out.h;
      const Value Sd = pin.mdot * pin.s - out.mdot * out.s;
      if (L != "H")
        duty = Hd;
      else if (std::fabs(duty.toDouble() - Hd.toDouble()) > mismatch)
        setWarning("Dubious duty convergence");
      if (L != "S") {
        ORVAN_LOG(4, "pin.mdot = " << printed(pin.mdot) << " pin.s = " << printed(pin.s)
                                   << " myout_->Tphase->mdot = " << printed(out.mdot)
                                   << " myout_Tphase_MNP->s = " << printed(out.s)
                                   << " myout_Tphase_MNP->h = " << printed(out.h)
                                   << " myout_Tphase_MNP->H = " << printed(out.H));
        deltas = Sd;
      } else if (std::fabs(deltas.toDouble() - Sd.toDouble()) > mismatch) {
        setWarning("Dubious deltas convergence");
      }
    }
    if (myout_->nphases() >= 2) {
      const double a = alfa.toDouble();
      if (a < -fractionTolerance) {
        ORVAN_LOG_ADJ(0, 9, "phase fraction = " << printed(alfa));
        setError("negative phase fraction in FlashDrumBase::go");
      } else if (a > 1.0 + fractionTolerance) {
        ORVAN_LOG_ADJ(0, 9, "phase fraction = " << printed(alfa));
        ORVAN_LOG_ADJ(0, 9, "phase fraction - 1 = " << a - 1.0);
        setError("phase fraction larger than one in FlashDrumBase::go");
      }
    }
    setCalculated();
    (void)level;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

Value FlashDrumBase::heatTaken() const {
  static const Value none(0.0, "W");  // built once
  if (myout_ == nullptr || !(std::fabs(myout_->Tphase->totalFlow().toDouble()) > 0.0)) return none;
  return duty;
}

void FlashDrumBase::withoutFeed_(Calculatable::SolutionMode mode) {
  const std::string L = secondLetter(option.value);
  if (L != "H") duty.clear();
  if (L != "S") deltas.clear();
  const bool simultaneous = mode == Calculatable::simultaneous || mode == Calculatable::onePass;
  for (std::size_t i = 0; i < reactions_.size(); ++i) {
    reactions_[i]->actconv.clear();
    // An equilibrium rate is a result here; inside a simultaneous solve it is an unknown,
    // pinned by its residual below.
    if (!simultaneous && i < reactionEquilibria_.size() && reactionEquilibria_[i] != nullptr)
      reactions_[i]->conv.clear();
  }
  if (!simultaneous) return;
  if (residuals.size() < size()) residuals.resize(size());
  myout_->objectiveFunction()->calculateResiduals(residuals, 0);
  std::size_t k = static_cast<std::size_t>(streamResidualCount_);
  for (ReactionEquilibrium* eq : reactionEquilibria_) {
    if (eq == nullptr) continue;
    residuals[k].forceUnit(eq->conv.unit());
    residuals[k] = eq->conv;
    ++k;
  }
}

// A configuration switched since the last calculation reads as inputs what that one wrote
// as results (the duty of a drum held at a temperature, the temperature of one given a
// duty), with the derivatives of the solve that wrote them: a duty set on a drum after a
// simultaneous solve at its temperature put the slope of that solve's enthalpy balance into
// the next solve's enthalpy specification, whose Newton steps then converged linearly.
void FlashDrumBase::holdSwitchedInputs_() {
  if (!lastOption_.empty() && lastOption_ != option.value)
    for (Quantity* q : {&P, &deltaP, &flowcoefficient, &T, &alfa, &duty, &deltas})
      dropDerivatives(*q);
  lastOption_ = option.value;
}

void FlashDrumBase::checkInputs_(InputCheck& check) const {
  const char pressure = option.value.empty() ? ' ' : option.value[0];
  if (pressure == 'P') check(P, inputcheck::positive);
  if (pressure == 'D') check(deltaP, inputcheck::finite);
  if (pressure == 'K') check(flowcoefficient, inputcheck::nonNegative);
  const std::string L = secondLetter(option.value);
  if (L == "T") check(T, inputcheck::positive);
  if (L == "A") check(alfa, inputcheck::fraction);
  if (L == "H") check(duty, inputcheck::finite);
  if (L == "S") check(deltas, inputcheck::finite);
}

bool FlashDrumBase::restart_() const {
  auto bad = [](const Value& v) { return !std::isfinite(v.toDouble()); };
  if (myout_ == nullptr) return false;
  return failed_ || bad(myout_->T) || bad(myout_->P) ||
         (myout_Tphase_MNP && bad(myout_Tphase_MNP->H));
}

// The outlet the drum solves for holds the inlet's mixture at the inlet's or the last
// pass's temperature, phase compositions and K-values: from there the drum's Newton solve
// of the stream's equations met splits of a plain gas (a cubic outlet at 504.5 K and
// 27.6 bar ended in a plateau at a vapour fraction of 0.978) that the stream alone flashes
// from its specification. So the stream flashes itself first, as a lone stream does: a first
// calculation (or one after a failure) from its own estimate at the drum's T (or the start
// temperature) and P, a later one from its last state, each judged and started again from
// the phase split at the specification where the stream's flash does so; the drum's solve
// starts from its end.
bool FlashDrumBase::startFromSpecification_(bool fresh, std::string* none) {
  const std::string L = secondLetter(option.value);
  // A start that fails leaves the drum's solve to find its own way and record what it finds.
  try {
    if (fresh) {
      myout_->estimate(myout_->P, myout_->T);
      myout_->precompute_isIdeal();
    }
    const int code = myout_->solveFlash(false, false);
    ORVAN_LOG(4, "the outlet's own flash returned " << code);
    if (myout_->outcome().succeeded()) return true;
    if (L == "H" && none != nullptr && myout_Tphase_MNP != nullptr) {
      // The drum's solve starts where the outlet's own flash ended, whatever the scan left.
      std::vector<double> ended(size());
      init(ended.data());
      const double H = myout_Tphase_MNP->H.toDouble();
      *none =
          enthalpyBeyondStates(*myout_, *myout_Tphase_MNP, H, P, Tmin.toDouble(), Tmax.toDouble());
      setFlash_();
      for (unsigned i = 0; i < size(); ++i) setValue(i, ended[i]);
      return false;
    }
    return L == "A" && fractionFromSplits_(none);
  } catch (Error& e) {
    ORVAN_LOG(4, "no start from the specification: " << e.message());
    setFlash_();
  }
  return false;
}

// A PA Newton solve of a cubic outlet started 10 K off its answer ran to its iteration
// limit, where the PT flashes on either side converge: the vapour fraction of the PT split
// mostly rises with T, so a bracket of it closes on a temperature of the fraction asked (one
// of them where water and CO2 condensing together make it turn), and the PA solve starts
// from that split.
bool FlashDrumBase::fractionFromSplits_(std::string* none) {
  using Orvan::Utility::PhaseIndex;
  const double target = alfa.toDouble();
  const double lowest = Tmin.toDouble(), highest = Tmax.toDouble();
  // The vapour fraction of the last PT split evaluated.
  double fraction = 0.0;
  // The vapour fraction of the PT split at T less the one asked.
  auto excess = [&](double T, double& g) {
    try {
      myout_->T = Value(T, "K");
      myout_->setFlash(FlashMode::PT);
      myout_->estimate(myout_->P, myout_->T);
      myout_->precompute_isIdeal();
      myout_->solveFlash(false, false);
      if (!myout_->outcome().succeeded()) return false;
      fraction = myout_->Fraction(PhaseIndex::vapor, false).toDouble();
      g = fraction - target;
      // At a bubble or dew point asked for, the one phase beyond it counts as beyond it.
      if (target >= 1.0 && fraction >= 1.0) g = 1.0;
      if (target <= 0.0 && fraction <= 0.0) g = -1.0;
    } catch (Error&) {
      return false;
    }
    return std::isfinite(g);
  };
  double a = std::clamp(myout_->T.toDouble(), lowest, highest), ga = 0.0;
  bool found = std::isfinite(a) && excess(a, ga);
  double b = a, gb = ga;
  const double first = a;
  // Outwards in steps doubling up to 20 K: up where the fraction at a is short of the one
  // asked. Longer steps leave splits between their ends that the flash does not reach from
  // its estimate (water-rich liquids far below 250 K).
  const bool up = ga < 0.0;
  // The PT flashes' fractions at both ends of the search, each judged one phase or not.
  auto onePhase = [](double f) { return f <= 0.0 || f >= 1.0; };
  bool ends = found, bothOnePhase = found && onePhase(fraction);
  for (double step = 5.0; found && (gb < 0.0) == up && gb != 0.0;
       step = std::min(20.0, 2.0 * step)) {
    a = b;
    ga = gb;
    b = up ? std::min(highest, b + step) : std::max(lowest, b - step);
    const bool flashed = excess(b, gb);
    bothOnePhase = bothOnePhase && flashed && onePhase(fraction);
    ends = flashed;
    found = flashed && ((b != lowest && b != highest) || (gb < 0.0) != up);
  }
  // Why no state has the fraction, where the flashes show it.
  std::ostringstream why;
  // Every split on the way one phase up to the stream's bound on the side the fraction asks
  // for: no temperature of the range has it.
  if (!found && ends && bothOnePhase && (b == lowest || b == highest))
    why << "its PT flashes give " << (up ? "less" : "more") << " vapour from " << first
        << " K to its " << (up ? "highest" : "lowest") << " temperature, " << b << " K";
  if (found) {
    if (a > b) {
      std::swap(a, b);
      std::swap(ga, gb);
    }
    // The fraction is flat at 0 below the bubble point and at 1 above the dew point: the
    // bisection needs no slope, and 1e-3 K is a start the PA solve converges from.
    bool split = !bothOnePhase;
    while (b - a > 1e-3 && found) {
      const double m = 0.5 * (a + b);
      double gm = 0.0;
      found = excess(m, gm);
      split = split || !onePhase(fraction);
      (gm < 0.0 ? a : b) = m;
    }
    found = found && excess(0.5 * (a + b), ga);
    split = split || !onePhase(fraction);
    // A mixture whose PT flashes are one phase at every temperature tried, changing from
    // liquid to vapour within 1e-3 K: the stream names its one phase by its density, and a
    // fluid above its cricondenbar crosses from the one name to the other without a split.
    // One component does have every fraction at its saturation temperature.
    int present = 0;
    for (int i = 0; i < NCOMPONENTS; ++i)
      if (pin.x[static_cast<std::size_t>(i)].toDouble() > 0.0) ++present;
    if (found && !split && present > 1) {
      why << "its PT flashes are one phase at every temperature, all liquid up to " << a
          << " K and all vapour from " << b << " K";
      found = false;
    }
  }
  setFlash_();
  if (none != nullptr && !found && why.tellp() > 0) {
    std::ostringstream named;
    named << "no state of the feed at " << P.toDouble() << " Pa has the vapour fraction " << target
          << ": " << why.str();
    *none = named.str();
  }
  if (!found) return false;
  const int code = myout_->solveFlash(false, false);
  ORVAN_LOG(4, "the outlet's PA flash from the split of " << myout_->T.toDouble() << " K returned "
                                                          << code);
  return myout_->outcome().succeeded();
}

void FlashDrumBase::setFlash_() {
  const char* function = "void FlashDrumBase::setFlash_()";
  try {
    ORVAN_LOG(3, "Entered");
    // Checked before the outlet's pressure is written, so that a refusal changes nothing.
    const std::string L = secondLetter(option.value);
    if (L != "T" && L != "A" && L != "H" && L != "S")
      throw ErrorBrowsing(function, tag(), type(), option.description(), option.value);
    myout_->P = P;
    if (L == "T") {
      myout_->T = T;
      myout_->setFlash(FlashMode::PT);
    } else if (L == "A") {
      myout_->Q("Vphase.fraction") = alfa;
      myout_->setFlash(FlashMode::PA);
    } else {
      if (myout_Tphase_MNP == nullptr)
        throw ErrorRunTime(function, "the total phase of " + myout_->fullTag() +
                                         " has no properties for an " + option.value +
                                         " specification");
      Phase::MassMolarProperties& out = *myout_Tphase_MNP;
      if (L == "H") {
        out.H = (pin.mdot * pin.h - duty) / out.ndot;
        myout_->setFlash(FlashMode::PH);
        ORVAN_LOG(4, "Calling outlet stream PH Flash with H = "
                         << printed(out.H) << " myout_:Tphase.ndot = " << printed(out.ndot));
      } else {
        out.S = (pin.mdot * pin.s - deltas) / out.ndot;
        myout_->setFlash(FlashMode::PS);
        ORVAN_LOG(4, "Calling outlet stream PS Flash with S = " << printed(out.S));
      }
    }
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

int FlashDrumBase::calculateResidualsLocal() {
  const char* function = "virtual int FlashDrumBase::calculateResidualsLocal()";
  try {
    ORVAN_LOG(3, "Entered with " << id());
    checkOption_(function);
    if (nreactionEquilibriums.value > 0) computeReactionConversions_();
    const std::string L = secondLetter(option.value);
    if ((L == "H" || L == "S") && myout_Tphase_MNP != nullptr) {
      Phase::MassMolarProperties& out = *myout_Tphase_MNP;
      if (L == "H") {
        out.H = (pin.mdot * pin.h - duty) / out.ndot;
        myout_->setFlash(FlashMode::PH);
        ORVAN_LOG(4, "Calling outlet stream PH Flash with H = "
                         << printed(out.H) << " myout_->Tphase->ndot = " << printed(out.ndot));
        ORVAN_LOG(4, "pin.mdot x pin.h = " << printed(pin.mdot * pin.h)
                                           << " myout_->Tphase->mdot = " << printed(out.mdot));
      } else {
        out.S = (pin.mdot * pin.s - deltas) / out.ndot;
        myout_->setFlash(FlashMode::PS);
        ORVAN_LOG(4, "Calling outlet stream PS Flash with S = " << printed(out.S));
      }
    }
    if (residuals.size() < size()) residuals.resize(size());
    myout_->objectiveFunction()->calculateResiduals(residuals, 0);
    int k = streamResidualCount_;
    if (nreactionEquilibriums.value > 0) {
      computeReactionEquilibria_();
      for (ReactionEquilibrium* eq : reactionEquilibria_)
        if (eq) eq->calculateResidual(residuals[static_cast<std::size_t>(k++)]);
    }
    return k;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// A drum fed nothing holds in its outlet the mixture its inlets would bring, each inlet's
// fractions weighing the same, and a state of it decided by this calculation's inputs alone,
// as a fresh drum decides it: at the pressure its option gives from the mixing's (the set
// point, or the mixing's less the drop its option gives without flow) and at its set
// temperature where it has one; a duty, an entropy power or a vapour fraction of nothing
// fixes no temperature, so there the outlet takes the mixing's, as a mixer's does. Flashed
// there as a stream without flow is. Left as it was, the outlet keeps the state of whatever
// flowed last: the torn copy of a recycle closed behind a cooler takes that enthalpy, and the
// same sheet calculated again differs from a fresh one. Inlets without a composition leave
// the composition as it is. The drum's own results are those of this state; a flow
// coefficient has no value without flow.
void FlashDrumBase::withoutFlowAtItsState_(const std::vector<EdgeBase*>& inlets,
                                           const Value& mixingT) {
  const char* function =
      "void FlashDrumBase::withoutFlowAtItsState_(const std::vector<EdgeBase*>&, const Value&)";
  static const Value noFlow(0.0, "m3/s");  // built once
  pressureDrop(this, option.value.substr(0, 1), deltaP, deltaPMax, beta, deltaPMax, P,
               flowcoefficient, noFlow, function);
  // Refused before the outlet changes.
  InputCheck check(*this);
  refused_ = !check("P", P, inputcheck::positive);
  if (refused_) return;
  holdInletsMixture(*myout_, inlets);
  if (option.value[0] != 'K')
    flowcoefficient = Value(std::numeric_limits<double>::quiet_NaN(), "kg/m7");
  const char L = option.value[1];
  myout_->P = P;
  myout_->T = L == 'T' ? Value(T) : Value(mixingT);
  myout_->setFlash(Orvan::Utility::FlashMode::PT);
  flashWithoutFlow(*myout_);
  if (L != 'T') T = myout_->T;
  if (L != 'A') {
    Phase::Mass* vapour = myout_->findPhase(Orvan::Utility::PhaseIndex::vapor);
    alfa = vapour ? Value(vapour->fraction) : Value(0.0);
  }
}

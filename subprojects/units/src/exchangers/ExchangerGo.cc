// Exchanger: the calculation (go, the equation system, the approaches, the reaction steps).
#include <algorithm>
#include <cmath>
#include <string>

#include "../reactions/ReactionLog.h"
#include "ExchangerSteps.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/core/SolverNleInterface.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/Exchanger.h"
#include "orvan/units/InputCheck.h"
#include "orvan/units/Reaction.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/units/ReactionYield.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/FixedUnit.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::ScalingMode;
using reactionlog::printed;

namespace {

const char* const goFunction = "virtual void Exchanger::go(Calculatable::SolutionMode, int)";

using exchangersteps::put;

// The hot duty a rating's solve starts from: the effectiveness of an exchanger whose two
// sides hold the mean heat capacities of their whole ranges (each side's duty limit over the
// inlets' difference, the cold side's in hot duty through eta), counter-current where the
// two sides flow opposite ways, co-current otherwise (the smaller of the two).
double ratingStartDuty(double ua, double maxHot, double maxCold, double eta, double dT,
                       bool counter) {
  const double cHot = maxHot / dT, cCold = maxCold / (eta * dT);
  const double cMin = std::min(cHot, cCold), cMax = std::max(cHot, cCold);
  if (!(cMin > 0.0) || !std::isfinite(cMax)) return 0.0;
  const double ntu = ua / cMin, r = cMin / cMax;
  double effectiveness = 0.0;
  if (!counter)
    effectiveness = -std::expm1(-ntu * (1.0 + r)) / (1.0 + r);
  else if (1.0 - r < 1e-9)
    effectiveness = ntu / (1.0 + ntu);
  else {
    const double e = std::exp(-ntu * (1.0 - r));
    effectiveness = (1.0 - e) / (1.0 - r * e);
  }
  return effectiveness * cMin * dT;
}

}  // namespace

void Exchanger::bindStreams_(const char* function) {
  static const char* const inNames[] = {"in1", "in2"};
  static const char* const outNames[] = {"out1", "out2"};
  for (int i = 0; i < 2; ++i) {
    if (inlets.size() <= static_cast<std::size_t>(i) || inlets[i] == nullptr)
      throw ErrorConnectivity(function, tag(),
                              std::string("port ") + inNames[i] + " of " + fullTag() +
                                  " is not connected (check failed: inlets_.size() == 2)");
    if (outlets.size() <= static_cast<std::size_t>(i) || outlets[i] == nullptr)
      throw ErrorConnectivity(function, tag(),
                              std::string("port ") + outNames[i] + " of " + fullTag() +
                                  " is not connected (check failed: outlets_.size() == 2)");
  }
  inletStreams.assign(2, nullptr);
  outletStreams.assign(2, nullptr);
  for (std::size_t i = 0; i < 2; ++i) {
    inletStreams[i] = my_cast<Stream*>(inlets[i], goFunction);
    outletStreams[i] = my_cast<Stream*>(outlets[i], goFunction);
  }
  hoti_ = inletStreams[0];
  coldi_ = inletStreams[1];
  hoto_ = outletStreams[0];
  coldo_ = outletStreams[1];
  coldiP_ = my_cast<Phase::MassMolarProperties*>(coldi_->Tphase, goFunction);
  hotiP_ = my_cast<Phase::MassMolarProperties*>(hoti_->Tphase, goFunction);
  coldoP_ = my_cast<Phase::MassMolarProperties*>(coldo_->Tphase, goFunction);
  hotoP_ = my_cast<Phase::MassMolarProperties*>(hoto_->Tphase, goFunction);
}

int Exchanger::emptySide_() const {
  if (hotiP_->ndot.toDouble() == 0.0) return 0;
  if (coldiP_->ndot.toDouble() == 0.0) return 1;
  return -1;
}

bool Exchanger::idle_() const {
  return emptySide_() >= 0 || hoti_->T.toDouble() == coldi_->T.toDouble();
}

// The quantities an option reads as its input and the others write as results: after a
// switch the input the user set keeps the derivatives of the solve that last wrote it, and
// the next solve would read them as the slopes of its specification.
void Exchanger::holdSwitchedInputs_() {
  if (!lastOption_.empty() && lastOption_ != option.value)
    for (Quantity* q : {&coldT, &hotT, &A}) exchangersteps::dropDerivatives(*q);
  lastOption_ = option.value;
}

void Exchanger::outletPressures_() {
  deltaPhotMax = hoti_->P;
  deltaPcoldMax = coldi_->P;
  pressureDrop(this, coldoption.value, deltaPcold, deltaPcoldMax, beta, coldi_->P, coldP,
               coldflowcoefficient, coldiP_->vdot, goFunction);
  pressureDrop(this, hotoption.value, deltaPhot, deltaPhotMax, beta, hoti_->P, hotP,
               hotflowcoefficient, hotiP_->vdot, goFunction);
}

// Every result is written from this calculation's inlets: a stopped side leaves nothing of
// the last rating behind (an outlet at the last temperature with its inlet's enthalpy, the
// last duties).
void Exchanger::passWithoutDuty_() {
  static const Value noPower(0.0, "W");  // built once
  static const Value noArea(0.0, "m2");
  dutyhot = noPower;
  dutycold = noPower;
  heat_losses = noPower;
  maxduty = noPower;
  hothfluxin = hotiP_->mdot * hotiP_->h;
  coldhfluxin = coldiP_->mdot * coldiP_->h;
  // An outlet without flow is its inlet's state at the outlet pressure, set and not solved:
  // a stream's flash of no flow leaves its equations zero, and a later solve in which it
  // flows again would hold it where it is.
  auto pass = [this](Stream& in, Stream& out, const Value& P) {
    out.P = P;
    out.T = in.T;
    my_cast<Phase::MassMolarProperties*>(out.Tphase, goFunction)->H =
        my_cast<Phase::MassMolarProperties*>(in.Tphase, goFunction)->H;
    out.setFlash(FlashMode::PH);
    out.estimate(P, in.T);
    if (my_cast<Phase::MassMolarProperties*>(in.Tphase, goFunction)->ndot.toDouble() == 0.0) return;
    out.calculate(0);
    // The outlet's flash says whether it found a state, and why not.
    if (const FlashOutcome& outcome = out.outcome(); !outcome.succeeded())
      setError("outlet " + out.tag() + " without duty: " + outcome.message);
  };
  pass(*hoti_, *hoto_, hotP);
  pass(*coldi_, *coldo_, coldP);
  calculateApproaches(false, coldo_->Temperature(), hoto_->Temperature());
  calculateAverage(MTDoption.value, deltaTcoldApproach, deltaThotApproach, MTD);
  if (option.value != "UA") A = noArea;
  if (option.value != "Tcold") coldT = coldo_->T;
  if (option.value != "Thot") hotT = hoto_->T;
  deltaTcold = coldo_->T - coldi_->T;
  deltaThot = hoto_->T - hoti_->T;
  NITER_Exchanger = 0;
}

namespace {
const Value& setPointMargin() {
  static const Value tenth(0.1, "K");  // built once: read at every evaluation
  return tenth;
}
}  // namespace

Value Exchanger::hotTarget_() const {
  const Value least = coldi_->T + setPointMargin();
  return hotT < least ? least : Value(hotT);
}

Value Exchanger::coldTarget_() const {
  const Value most = hoti_->T - setPointMargin();
  return coldT > most ? most : Value(coldT);
}

void Exchanger::go(Calculatable::SolutionMode mode, int level) {
  (void)level;
  try {
    resetErrors();
    ORVAN_LOG(3, "Entered for " << fullTag());
    if (nreactionEquilibriums.value < 0 || nReactions.value < 0)
      throw ErrorConnectivity(goFunction, tag(), "check failed: nReactions.value() >= 0");
    // Refused before any stream changes.
    bindStreams_(goFunction);
    Stream* hotIn = inletStreams[0];
    Stream* coldIn = inletStreams[1];
    Stream* hotOut = outletStreams[0];
    Stream* coldOut = outletStreams[1];
    for (std::size_t i = 0; i < reactions.size(); ++i) {
      const int side = reactionSides[i].value;
      if (side == -1) setError("reactionSide not set");
      reactions[i]->setout(side == 0 ? hotOut->Tphase : coldOut->Tphase);
    }
    // Refused before any outlet is written. An efficiency above one would give the cold
    // side more heat than the hot side loses.
    InputCheck check(*this);
    check.inlets(inlets);
    check(eta, inputcheck::efficiency);
    check(U, inputcheck::positive);
    check(Ft, inputcheck::efficiency);
    if (option.value == "UA") check(A, inputcheck::nonNegative);
    if (option.value == "Thot") check(hotT, inputcheck::positive);
    if (option.value == "Tcold") check(coldT, inputcheck::positive);
    if (!check.ok()) return;
    holdSwitchedInputs_();
    ORVAN_LOG(4, "Now copying streams");
    *hotOut->Tphase = *hotIn->Tphase;
    *coldOut->Tphase = *coldIn->Tphase;
    ORVAN_LOG(4, "Finished copying streams");
    // Inlets at one temperature, or nothing flowing on one side (the enthalpy balance would
    // divide by a zero flow): no heat passes. The unit's own calculation passes each stream
    // through at its outlet pressure with its inlet's enthalpy; the equations of a
    // simultaneous solve say the same.
    if (hotIn->T.toDouble() == coldIn->T.toDouble())
      setWarning("Exchanger: hot cold isothermal, bypassing block");
    else if (const int empty = emptySide_(); empty >= 0)
      setWarning(std::string("Exchanger: no flow on the ") + (empty == 0 ? "hot" : "cold") +
                 " side, bypassing block");
    else if (hotIn->T < coldIn->T)
      setWarning("Exchanger: potential hot/cold swap");
    // In every mode, the flowsheet's solves included: the residual aims at the clipped
    // set-point, and only this says that the user's cannot be met.
    const Value& tenth = setPointMargin();
    if (option.value == "Thot" && hotT < coldIn->T + tenth)
      setError(
          "Specified hot side outlet temperature is lower than minimum allowable temperature to "
          "avoid temperature crossing; hot side temperature will be set to the minimum allowable "
          "value");
    if (option.value == "Tcold" && coldT > hotIn->T - tenth)
      setError(
          "Specified cold side outlet temperature is higher than maximum allowable temperature "
          "to avoid temperature crossing; cold side temperature will be set to the maximum "
          "allowable value");
    if (idle_() && (mode == Calculatable::automatic || mode == Calculatable::sequential)) {
      outletPressures_();
      passWithoutDuty_();
      setCalculated();
      return;
    }

    const Value Thi = hoti_->T;
    const Value Tci = coldi_->T;
    if (isPristine()) {
      setup();
      equilibrium_ = nreactionEquilibriums.value > 0;
      if (mode == Calculatable::sequential && isPristine() && nReactions.value > 0)
        for (std::size_t i = 0; i < reactions.size(); ++i) {
          ReactionEquilibrium* eq = equilibria[i];
          if (eq == nullptr) continue;
          Reaction& r = *reactions[i];
          const int k = r.keycomp.value;
          if (r.z.toDouble() == 0.0) r.z = Value(0.01);
          // A key that does not react gives no estimate; the rate keeps its value.
          if (k >= 0 && static_cast<std::size_t>(k) < r.coeff.size() &&
              r.coeff[static_cast<std::size_t>(k)].toDouble() != 0.0)
            r.conv = -r.outflow(k) * r.z / r.coeff[static_cast<std::size_t>(k)];
          ORVAN_LOG(4, "reactions[i]->z = " << printed(r.z)
                                            << " reactions[i]->conv = " << printed(r.conv));
          const int side = reactionSides[i].value;
          if (side == -1) setError("reactionSides not set");
          Stream* o = side == 0 ? hoto_ : coldo_;
          eq->Tact = o->T;
          eq->P = o->P;
        }
    } else {
      if (coldApproachNegative_) {
        ORVAN_LOG(4, "Resetting cold side outlet T");
        coldo_->T = coldi_->T;
      }
      if (hotApproachNegative_) {
        ORVAN_LOG(4, "Resetting hot side outlet T");
        hoto_->T = hoti_->T;
      }
    }
    if (!equilibrium_) computeReactionConversions_();

    outletPressures_();
    ORVAN_LOG(4, "Initial condition U = " << printed(U) << " coldi->T = " << printed(coldi_->T)
                                          << " coldo->T = " << printed(coldo_->T) << " coldT = "
                                          << printed(coldT) << " hoti->T = " << printed(hoti_->T)
                                          << " hoto->T = " << printed(hoto_->T)
                                          << " hotT = " << printed(hotT));

    if (mode == Calculatable::automatic || mode == Calculatable::sequential) {
      coldhfluxin = coldiP_->mdot * coldiP_->h;
      coldo_->P = coldP;
      // Each duty estimate is a flash of this calculation from the stream's own estimate at
      // the other inlet's temperature, not from the outlet the last calculation left.
      coldo_->T = Thi;
      coldo_->setFlash(FlashMode::PT);
      coldo_->estimate(coldP, Thi);
      coldo_->calculate(0);
      const Value maxdutycold = coldoP_->mdot * coldoP_->h - coldhfluxin;
      ORVAN_LOG(4, "maxdutycold = " << printed(maxdutycold) << " at P = " << printed(coldP));
      if (maxdutycold.toDouble() < 0.0) setWarning("unphysical cold side duty estimate");

      hothfluxin = hotiP_->mdot * hotiP_->h;
      hoto_->P = hotP;
      hoto_->T = Tci;
      hoto_->setFlash(FlashMode::PT);
      hoto_->estimate(hotP, Tci);
      hoto_->calculate(0);
      const Value maxdutyhot = hothfluxin - hotoP_->mdot * hotoP_->h;
      ORVAN_LOG(4, "maxdutyhot = " << printed(maxdutyhot) << " at P = " << printed(hotP));
      if (maxdutyhot.toDouble() < 0.0) setWarning("unphysical hot side duty estimate");
      maxduty = maxdutycold > maxdutyhot ? maxdutyhot : maxdutycold;
      ORVAN_LOG(4, "maxduty = " << printed(maxduty));

      const bool pristine = isPristine();
      const Value hotBlend = (Value(9.0) * Thi + Tci) / Value(10.0);
      const Value coldBlend = (Value(9.0) * Tci + Thi) / Value(10.0);
      if (option.value != "UA" && option.value != "Thot" && option.value != "Tcold") {
        throw ErrorBrowsing(goFunction, tag(), option.description(), option.value);
      }
      // The outlets start from the last results (blends when fresh, or for a result outside
      // the inlets' range) and the duty from 0.9 maxduty.
      auto prepare = [&](bool fresh) {
        auto outside = [&](const Value& T) { return T > Thi || T < Tci; };
        auto start = [&](const Value& previous, const Value& blend) {
          return fresh || outside(previous) ? blend : previous;
        };
        if (option.value == "UA") {
          hoto_->T = start(hotT, hotBlend);
          coldo_->T = start(coldT, coldBlend);
        } else if (option.value == "Thot") {
          hoto_->T = hotTarget_();
          coldo_->T = start(Value(coldo_->T), coldBlend);
        } else {
          hoto_->T = start(Value(hoto_->T), hotBlend);
          coldo_->T = coldTarget_();
        }
        dutyhot = Value(0.9) * maxduty;
        hoto_->P = hotP;
        coldo_->P = coldP;
        hoto_->setFlash(FlashMode::PT);
        coldo_->setFlash(FlashMode::PT);
        // The solve polishes each outlet from the phases its own flash decides at the start
        // temperature, not from those the duty estimate's flash left it in; an outlet of one
        // phase has none to decide.
        for (auto [out, P] : {std::pair{hoto_, &hotP}, std::pair{coldo_, &coldP}}) {
          out->estimate(*P, out->T);
          if (out->nphases() > 1) out->calculate(0);
        }
        // A set point fixes its outlet's state, flashed above, and with it that side's
        // balance: the duty, and the enthalpy it gives the other outlet, flashed there. The
        // solve starts where both balances hold. A start at the duty of reaching the other
        // inlet's temperature, with the other outlet at a blend, is far from both: the first
        // steps take that outlet far past its end, where the equations of its absent phase
        // (a liquid above its critical temperature, at the density its flash left it) have
        // no root near the step, and the line search stalls.
        // An outlet flashed at the enthalpy its side's balance gives at the start's duty;
        // without a state there it starts from its temperature's, as before.
        auto flashAtBalance = [&](Stream& out, Phase::MassMolarProperties& props, const Value& H) {
          const Value start = out.T;
          props.H = H;
          out.setFlash(FlashMode::PH);
          out.calculate(0);
          out.setFlash(FlashMode::PT);
          if (!out.outcome().succeeded()) {
            out.T = start;
            out.estimate(out.P, start);
            if (out.nphases() > 1) out.calculate(0);
          }
        };
        const bool flowing = hotoP_->ndot.toDouble() != 0.0 && coldoP_->ndot.toDouble() != 0.0 &&
                             eta.toDouble() != 0.0;
        // A rating starts where both balances hold, at a duty this calculation's inlets and
        // inputs give: the outlets at blends or at the last results beside 0.9 maxduty hold
        // neither balance, and from there the solve takes an outlet across its dew point with
        // its absent phase's K-values and density far from their roots and stalls (an SRK
        // natural gas cooled by nitrogen at U 100 W/(m2 K), and at U 200 after U 20).
        if (option.value == "UA" && flowing) {
          const double dT = Thi.toDouble() - Tci.toDouble();
          const bool counter = hotflowoption.value != coldflowoption.value &&
                               hotflowoption.value != "mixed" && coldflowoption.value != "mixed";
          const double d0 = ratingStartDuty((U * Ft * A).toDouble(), maxdutyhot.toDouble(),
                                            maxdutycold.toDouble(), eta.toDouble(), dT, counter);
          if (std::isfinite(d0) && d0 > 0.0 && d0 < maxduty.toDouble()) {
            dutyhot = Value(d0, "W");
            flashAtBalance(*hoto_, *hotoP_, (hothfluxin - dutyhot) / hotoP_->ndot);
            flashAtBalance(*coldo_, *coldoP_, (coldhfluxin + dutyhot * eta) / coldoP_->ndot);
          }
        }
        const bool hotSet = option.value == "Thot";
        Stream* fixed = hotSet ? hoto_ : coldo_;
        Stream* other = hotSet ? coldo_ : hoto_;
        Phase::MassMolarProperties* otherP = hotSet ? coldoP_ : hotoP_;
        if (option.value != "UA" && fixed->nphases() > 1 && hotoP_->ndot.toDouble() != 0.0 &&
            coldoP_->ndot.toDouble() != 0.0 && eta.toDouble() != 0.0) {
          dutyhot = hotSet ? hothfluxin - hotoP_->mdot * hotoP_->h
                           : (coldoP_->mdot * coldoP_->h - coldhfluxin) / eta;
          const Value start = other->T;
          otherP->H = hotSet ? (coldhfluxin + dutyhot * eta) / otherP->ndot
                             : (hothfluxin - dutyhot) / otherP->ndot;
          other->setFlash(FlashMode::PH);
          other->calculate(0);
          other->setFlash(FlashMode::PT);
          // Without a state there the solve starts from the blend's, as a UA rating does.
          if (!other->outcome().succeeded()) {
            other->T = start;
            other->estimate(other->P, start);
            if (other->nphases() > 1) other->calculate(0);
          }
        }
        setup_of();
        // A scaler over an empty range would divide by zero.
        const double top = std::max(maxduty.toDouble(), 1.0);
        scaler(0).setup(ScalingMode::linear, 0.0, top, 1.0, 10.0);
        coldo_->P = coldP;
        hoto_->P = hotP;
        solver_.resize(static_cast<int>(size()));
      };
      prepare(pristine);
      int code = exchangersteps::solveQuietly(*this, solver_);
      // The last results of an extreme rating (an area or coefficient a hundred times this
      // one's) sit at a pinch whose mean difference vanishes: no Newton solve leaves it with
      // the duty at its start. A failed solve from them is tried again from the fresh start.
      if (!pristine && !exchangersteps::converged(solver_, code)) {
        prepare(true);
        code = exchangersteps::solveQuietly(*this, solver_);
      }
      exchangersteps::recordSolve(*this, solver_, code);
      NITER_Exchanger = solver_.iterations_;
    } else {
      setup_of();
      if (residuals.size() < size()) residuals.resize(size());
      calculateResidualsLocal();
    }

    exchangersteps::settleOutlet(*hoto_, *hoti_);
    exchangersteps::settleOutlet(*coldo_, *coldi_);
    ORVAN_LOG(4, "Condition after convergence hoti = "
                     << printed(hoti_->T) << " hoto = " << printed(hoto_->T)
                     << " coldi = " << printed(coldi_->T) << " coldo = " << printed(coldo_->T));
    calculateApproaches(true, coldo_->Temperature(), hoto_->Temperature());
    // Heat passes only down a temperature difference: the duty's direction and each end's
    // difference (hot less cold, the approaches before they are made positive) must agree.
    // A set-point that no exchanger reaches converges to such a crossing all the same. A
    // duty within rounding of zero (a set-point at its own inlet) passes no heat either way.
    const double d = dutyhot.toDouble();
    const double rounding = 1e-9 * std::fabs(maxduty.toDouble());
    if ((d > rounding && (coldApproachNegative_ || hotApproachNegative_)) ||
        (d < -rounding && !(coldApproachNegative_ && hotApproachNegative_)))
      setError(
          "temperature cross: heat would pass from the colder stream to the warmer at an end of "
          "the exchanger");
    ORVAN_LOG(4, "duty = " << printed(dutyhot));
    dutycold = dutyhot * eta;
    if (option.value != "UA") A = dutyhot / (U * Ft * MTD);
    if (option.value != "Tcold") coldT = coldo_->T;
    if (option.value != "Thot") hotT = hoto_->T;
    ORVAN_LOG(4, "coldT = " << printed(coldT) << " hotT = " << printed(hotT));
    deltaTcold = coldo_->T - coldi_->T;
    deltaThot = hoto_->T - hoti_->T;
    heat_losses = dutyhot - dutycold;
    ORVAN_LOG(4,
              "Final condition hoto = " << printed(hoto_->T) << " coldo = " << printed(coldo_->T));
    setCalculated();
  } catch (Error& e) {
    e.append(goFunction);
    throw;
  }
}

void Exchanger::setup_of() {
  const char* function = "virtual void Exchanger::setup_of()";
  try {
    if (setupDone_) return;
    bindStreams_(function);
    addUnknown(&dutyhot,
               Scaler(ScalingMode::linear, 0.0, std::max(maxduty.toDouble(), 1.0), 1.0, 10.0),
               "dutyhot");
    ORVAN_LOG(4, "pointer and Scaler for duty are set");
    addObjectiveFunction(*hoto_->objectiveFunction());
    addObjectiveFunction(*coldo_->objectiveFunction());
    ORVAN_LOG(4, "pointers and scalers are set");
    if (nreactionEquilibriums.value > 0)
      for (std::size_t i = 0; i < equilibria.size(); ++i) {
        ReactionEquilibrium* eq = equilibria[i];
        if (eq == nullptr) continue;
        eq->option = std::string("conv");
        eq->suppressBoundWarning = true;
        addUnknown(&eq->conv, Scaler(ScalingMode::noscaling, -1.0, 1.0, 1.0, 10.0),
                   "reaction[" + std::to_string(i) + "].conv");
        ORVAN_LOG(4, "Reaction " << i << " is set");
      }
    setupDone_ = true;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

int Exchanger::calculateResidualsLocal() {
  const char* function = "virtual int Exchanger::calculateResidualsLocal()";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    if (hoto_ == nullptr) bindStreams_(function);
    if (equilibrium_) computeReactionConversions_();
    hothfluxin = hotiP_->mdot * hotiP_->h;
    coldhfluxin = coldiP_->mdot * coldiP_->h;
    const bool idle = idle_();
    // Where no heat passes the outlets keep their inlets' enthalpy.
    auto molar = [&](Phase::MassMolarProperties& in, Phase::MassMolarProperties& out,
                     const Value& flux) { return idle ? Value(in.H) : flux / out.ndot; };
    const Value Hhot = molar(*hotiP_, *hotoP_, hothfluxin - dutyhot);
    ORVAN_LOG(4, "H = " << printed(Hhot) << " dutyhot = " << printed(dutyhot));
    hoto_->P = hotP;
    hotoP_->H = Hhot;
    hoto_->setFlash(FlashMode::PH);
    ObjectiveNleAd* hotSystem = hoto_->objectiveFunction();
    hotSystem->calculateResiduals(residuals, 1);
    const std::size_t sh = hotSystem->size();
    // Without flow an outlet's enthalpy balance holds at any temperature: it leaves at its
    // inlet's, as a couple of the multi-stream exchanger does.
    auto emptyAtInletTemperature = [&](Stream& in, Stream& out, std::size_t row) {
      if (my_cast<Phase::MassMolarProperties*>(out.Tphase, function)->ndot.toDouble() == 0.0)
        put(residuals, row, (in.T - out.Temperature()) / in.T);
    };
    emptyAtInletTemperature(*hoti_, *hoto_, 1);
    dutycold = dutyhot * eta;
    const Value Hcold = molar(*coldiP_, *coldoP_, coldhfluxin + dutycold);
    ORVAN_LOG(4, "H = " << printed(Hcold) << " dutycold = " << printed(dutycold));
    coldo_->P = coldP;
    coldoP_->H = Hcold;
    coldo_->setFlash(FlashMode::PH);
    ObjectiveNleAd* coldSystem = coldo_->objectiveFunction();
    coldSystem->calculateResiduals(residuals, static_cast<uint32_t>(1 + sh));
    const std::size_t sc = coldSystem->size();
    emptyAtInletTemperature(*coldi_, *coldo_, 1 + sh);
    calculateApproaches(false, coldo_->Temperature(), hoto_->Temperature());
    ORVAN_LOG(4, "deltaTcoldApproach = " << printed(deltaTcoldApproach)
                                         << " deltaThotApproach = " << printed(deltaThotApproach));
    calculateAverage(MTDoption.value, deltaTcoldApproach, deltaThotApproach, MTD);
    ORVAN_LOG(4, "dutyhot = " << printed(dutyhot) << " MTD = " << printed(MTD));
    // Built once: constants of every evaluation. The specification's residual is a number
    // in every option, so that a solve after a switch writes it where the last one wrote
    // another unit's.
    static const Value watt(1.0, "W");
    static const Value kelvin(1.0, "K");
    static const Value squareMetre(1.0, "m2");
    if (idle)
      put(residuals, 0, dutyhot / watt);
    else if (option.value == "Thot")
      put(residuals, 0, (hotTarget_() - hoto_->Temperature()) / kelvin);
    else if (option.value == "Tcold")
      put(residuals, 0, (coldTarget_() - coldo_->Temperature()) / kelvin);
    else
      put(residuals, 0, (dutyhot / (U * Ft * MTD) - A) / squareMetre);
    ORVAN_LOG(4, "y[0]= " << printed(residuals[0]));
    std::size_t k = 1 + sh + sc;
    if (nreactionEquilibriums.value > 0) {
      computeReactionEquilibria_();
      for (ReactionEquilibrium* eq : equilibria)
        if (eq) eq->calculateResidual(residuals[k++]);
    }
    return static_cast<int>(k);
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void Exchanger::calculateApproaches(bool report, const Value& Tco, const Value& Tho) {
  const std::string& h = hotflowoption.value;
  const std::string& c = coldflowoption.value;
  const Value& Thi = hoti_->T;
  const Value& Tci = coldi_->T;
  auto along = [](const std::string& s) { return s == "backward" || s == "forward"; };
  if (along(h) && along(c)) {
    if (h != c) {
      deltaTcoldApproach = Thi - Tco;
      deltaThotApproach = Tho - Tci;
    } else {
      deltaTcoldApproach = Tho - Tco;
      deltaThotApproach = Thi - Tci;
    }
  } else if (along(h) && c == "mixed") {
    deltaTcoldApproach = Tho - Tco;
    deltaThotApproach = Thi - Tco;
  } else if (h == "mixed" && along(c)) {
    deltaTcoldApproach = Tho - Tco;
    deltaThotApproach = Tho - Tci;
  } else if (h == "mixed" && c == "mixed") {
    deltaTcoldApproach = Tho - Tco;
    deltaThotApproach = deltaTcoldApproach;
  } else {
    throw ErrorBrowsing("void Exchanger::calculateApproaches(bool, const Value&, const Value&)",
                        tag(), hotflowoption.description(), hotflowoption.value);
  }
  if (!report) return;
  static const FixedUnit kelvin("K");  // looked up once
  coldApproachNegative_ = deltaTcoldApproach.toDouble() <= 0.0;
  if (coldApproachNegative_) {
    setWarning("negative deltaTcoldApproach");
    deltaTcoldApproach = kelvin(std::fabs(deltaTcoldApproach.toDouble()));
  }
  hotApproachNegative_ = deltaThotApproach.toDouble() <= 0.0;
  if (hotApproachNegative_) {
    setWarning("negative deltaThotApproach");
    deltaThotApproach = kelvin(std::fabs(deltaThotApproach.toDouble()));
  }
}

void Exchanger::computeReactionConversions_() {
  const char* function = "void Exchanger::computeReactionConversions_()";
  try {
    *hoto_->Tphase = *hoti_->Tphase;
    *coldo_->Tphase = *coldi_->Tphase;
    for (std::size_t i = 0; i < reactions.size(); ++i) {
      ORVAN_LOG(4, "Now computing Reaction " << i);
      reactions[i]->calculate(0);
    }
    hoto_->Tphase->calculateX(MassBalanceMode::N);
    coldo_->Tphase->calculateX(MassBalanceMode::N);
    auto check = [this](const Phase::MassMolarProperties& in, const Phase::MassMolarProperties& out,
                        const char* message) {
      exchangersteps::checkReactionBalance(*this, in.mdot.toDouble(), out.mdot.toDouble(), message);
    };
    check(*hotiP_, *hotoP_, "unbalanced reactions, side 1");
    check(*coldiP_, *coldoP_, "unbalanced reactions, side 2");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void Exchanger::computeReactionEquilibria_() {
  const char* function = "void Exchanger::computeReactionEquilibria_()";
  try {
    for (std::size_t i = 0; i < equilibria.size(); ++i) {
      ReactionEquilibrium* eq = equilibria[i];
      if (eq == nullptr) continue;
      Stream* o = reactionSides[i].value == 0 ? hoto_ : coldo_;
      exchangersteps::equilibrateAt(*eq, *o);
    }
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

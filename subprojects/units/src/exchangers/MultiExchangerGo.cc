// MultiExchanger: the calculation (go, the equation system, the reaction steps, the energy
// balance).
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "../reactions/ReactionLog.h"
#include "ExchangerSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/units/MultiExchanger.h"
#include "orvan/units/MultiReactionElectrochemical.h"
#include "orvan/units/Reaction.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::ScalingMode;
using reactionlog::printed;

namespace {

// The solid balance's residual is relative to the inlets' enthalpy flows in mode "UA" and in K in
// mode "Ts".
using exchangersteps::put;

Phase::MassMolarProperties& totalOf(Stream* s, const char* function) {
  return *my_cast<Phase::MassMolarProperties*>(s->Tphase, function);
}

// The share of its inlet's approach to the solid that a couple keeps at its outlet, for a
// constant heat-capacity flow and the number of transfer units ntu, by the mean difference
// the duty takes: exp(-ntu) for the logarithmic means, the linear mean's and the outlet's
// (CSTR) closed forms otherwise.
double keptApproach(const std::string& mtd, double ntu) {
  if (mtd == "linear" || mtd == "linearClipped") return (1.0 - 0.5 * ntu) / (1.0 + 0.5 * ntu);
  if (mtd == "CSTR") return 1.0 / (1.0 + ntu);
  return std::exp(-ntu);
}

// The smallest share of the inlet's approach the logarithmic scale of an outlet's approach
// spans.
constexpr double smallestShare = 1e-300;

// The largest number of transfer units at which a couple of constant heat capacity, its
// inlet an approach a (K) from the solid, has an outlet under the clipped means. Under
// "linearClipped" the mean is half the inlet's approach once the outlet has passed the
// solid, and the outlet then lies a (1 - ntu/2) from it: beyond ntu 4 it would pass by more
// than the inlet's approach, where the mean takes the outlet's side and changes sign. Under
// "LmtdClipped" the outlet's approach is held at 0.5 K from 0.5 K down to -a, where
// (a - b)^2 = ntu (a - 0.5)^2 / ln(2a): beyond 4 a^2 ln(2a) / (a - 0.5)^2 it passes -a. An
// inlet within 0.5 K of the solid carries no duty. Infinite for the other means.
double clippedReach(const std::string& mtd, double a) {
  const double A = std::fabs(a);
  if (mtd == "linearClipped") return 4.0;
  if (mtd == "LmtdClipped" && A > 0.5)
    return 4.0 * A * A * std::log(2.0 * A) / ((A - 0.5) * (A - 0.5));
  return std::numeric_limits<double>::infinity();
}

}  // namespace

void MultiExchanger::requireCouples_(const char* function) const {
  auto count = [](const std::vector<EdgeBase*>& edges) {
    return static_cast<int>(
        std::count_if(edges.begin(), edges.end(), [](EdgeBase* e) { return e != nullptr; }));
  };
  const int n = nStreams.value;
  auto fail = [&](const std::string& check) {
    throw ErrorConnectivity(function, tag(),
                            "check failed: " + check + " (nStreams = " + std::to_string(n) +
                                ", inlets = " + std::to_string(count(inlets)) +
                                ", outlets = " + std::to_string(count(outlets)) + ")");
  };
  if (!(n > 1))
    throw ErrorRunTime(function, "check failed: nStreams.value() > 1 (nStreams = " +
                                     std::to_string(n) + " in " + tag() + ")");
  if (inlets.size() != static_cast<std::size_t>(n))
    fail("equal_unsigned_signed(inlets_.size(), nStreams.value())");
  if (outlets.size() != static_cast<std::size_t>(n))
    fail("equal_unsigned_signed(outlets_.size(), nStreams.value())");
  if (n != nIn.value || count(inlets) != n) fail("nStreams.value() == nIn.value()");
  if (n != nOut.value || count(outlets) != n) fail("nStreams.value() == nOut.value()");
}

bool MultiExchanger::inputsAccepted_() {
  InputCheck check(*this);
  check(A, inputcheck::nonNegative);
  for (std::size_t i = 0; i < U.size(); ++i) {
    check(U[i], inputcheck::nonNegative);
    check(Qoffset[i], inputcheck::finite);
  }
  if (option.value == "Ts")
    check(TsSet, inputcheck::positive);
  else
    check(netDuty, inputcheck::finite);
  check.oneOf("MTDoption", MTDoption.value,
              {"linear", "linearClipped", "LMTD", "LmtdClipped", "CSTR"});
  return check.ok();
}

// A failed solve can leave an outlet at a temperature that no property route takes (its
// properties would throw a precondition from deep inside): the unit records why, its
// outlets pass as their inlets came, and the next calculation starts afresh rather than
// from that point.
void MultiExchanger::keepOutletsPhysical_() {
  const auto n = static_cast<std::size_t>(nStreams.value);
  std::string outside;
  for (std::size_t i = 0; i < n; ++i) {
    // The flash's own temperature is what the outlet's properties are taken at.
    const double t =
        std::min(outletStreams_[i]->T.toDouble(), outletStreams_[i]->Temperature().toDouble());
    if (!(t > 0.0) || !std::isfinite(t))
      outside += (outside.empty() ? "" : ", ") + outletStreams_[i]->tag() + " at " +
                 std::to_string(t) + " K";
  }
  if (outside.empty()) return;
  setError("no solution: outlet temperature out of range (" + outside +
           "); the outlets pass as their inlets");
  for (std::size_t i = 0; i < n; ++i) {
    Stream* pi = inletStreams_[i];
    Stream* po = outletStreams_[i];
    *po->Tphase = *pi->Tphase;
    po->T = pi->T;
    po->P = P[i];
    po->setFlash(FlashMode::PT);
    po->estimate(P[i], pi->T);
  }
  if (option.value == "UA") {
    estimateSolid_();
  } else {
    for (std::size_t i = 0; i < n; ++i) outletApproach[i] = inletStreams_[i]->T - Ts;
  }
}

// "UA" writes the solid's temperature into TsSet and reads the heat losses netDuty; "Ts"
// reads TsSet and writes netDuty. After a switch the input the user set keeps the
// derivatives of the solve that last wrote it as a result, and the next solve would read
// them as the slopes of its specification.
void MultiExchanger::holdSwitchedInputs_() {
  if (!lastOption_.empty() && lastOption_ != option.value)
    for (Quantity* q : {&TsSet, &netDuty}) exchangersteps::dropDerivatives(*q);
  lastOption_ = option.value;
}

bool MultiExchanger::unknownsFinite_() const {
  if (!std::isfinite(Ts.toDouble())) return false;
  for (const Quantity& a : outletApproach)
    if (!std::isfinite(a.toDouble())) return false;
  return true;
}

// Each couple taken as flowing past a solid at one temperature Ts: with its heat-capacity
// flow C = mdot cp and NTU = U A / C its approach to Ts decays by exp(-NTU) from inlet to
// outlet, so it gives C (1 - exp(-NTU)) (T_in - Ts), and Ts closes the solid's balance of
// these duties with the heat losses. For constant heat capacities and no reactions this is
// the solution; a start above every inlet (outlets hotter than any inlet) lets the MTDs
// change sign on the way and the Newton iterations stall.
void MultiExchanger::estimateSolid_() {
  const char* function = "void MultiExchanger::estimateSolid_()";
  const auto n = static_cast<std::size_t>(nStreams.value);
  std::vector<double> decay(n, 1.0);
  double sumC = 0.0, sumCT = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const Phase::MassMolarProperties& in = totalOf(inletStreams_[i], function);
    const double C = in.mdot.toDouble() * in.cp.toDouble();
    const double UA = U[i].toDouble() * A.toDouble();
    if (!(C > 0.0) || !std::isfinite(C)) continue;
    decay[i] = std::exp(-UA / C);
    const double share = C * (1.0 - decay[i]);
    sumC += share;
    sumCT += share * inletStreams_[i]->T.toDouble();
  }
  const double estimate = (sumCT - netDuty.toDouble()) / sumC;
  // Without any exchange (no flow, area or coefficient) or with losses that no positive
  // temperature closes, the start of the plain rule.
  const double fallback = maxT.toDouble() + 50.0;
  const double start =
      sumC > 0.0 && std::isfinite(estimate) && estimate > 0.0 ? estimate : fallback;
  Ts = Value(start, "K");
  for (std::size_t i = 0; i < n; ++i)
    outletApproach[i] = Value((inletStreams_[i]->T.toDouble() - start) * decay[i], "K");
  ORVAN_LOG(4, "Ts estimated at " << printed(Ts));
}

void MultiExchanger::go(Calculatable::SolutionMode mode, int level) {
  const char* function = "virtual void MultiExchanger::go(Calculatable::SolutionMode, int)";
  try {
    resetErrors();
    ORVAN_LOG(3, "Entered for " << fullTag());
    requireCouples_(function);
    // Refused here, before any stream changes: inside the solve an evaluation's error only
    // fails the step.
    if (option.value != "UA" && option.value != "Ts")
      throw ErrorBrowsing(function, tag(), option.description(), option.value);
    if (!inputsAccepted_()) return;
    holdSwitchedInputs_();
    ORVAN_LOG(4, "nStreams = " << nStreams.value << " inlets = " << nIn.value
                               << " outlets = " << nOut.value);
    if (inletStreams_.size() != inlets.size()) setup();
    const auto n = static_cast<std::size_t>(nStreams.value);
    // The range of this calculation's inlets: the solid's scaler and the start without
    // exchange read it, so none of an earlier calculation's inlets may widen it.
    maxT = Tmin;
    minT = Tmax;
    for (std::size_t i = 0; i < n; ++i) {
      Stream* pi = inletStreams_[i];
      Stream* po = outletStreams_[i];
      Phase::MassMolarProperties& in = totalOf(pi, function);
      if (pi->T > maxT) maxT = pi->T;
      if (pi->T < minT) minT = pi->T;
      deltaPMax[i] = pi->P;
      *po->Tphase = *pi->Tphase;
      pressureDrop(this, pressureOption[i].value, deltaP[i], deltaPMax[i], beta, pi->P, P[i],
                   flowcoefficient[i], in.vdot, function);
      hfluxin[i] = in.mdot * in.h;
    }
    ORVAN_LOG(4, "maxT = " << printed(maxT) << " minT = " << printed(minT));
    const bool pristine = isPristine();
    if (pristine) {
      setup();
      simultaneousReactions_ = needsSimultaneousReactions_();
    }
    if (mode == Calculatable::sequential && pristine) {
      for (std::size_t r = 0; r < reactions.size(); ++r) {
        ReactionEquilibrium* eq = reactionEquilibriums[r];
        if (eq == nullptr) continue;
        Reaction& reaction = *reactions[r];
        const int k = reaction.keycomp.value;
        // An unbound reaction (side not set, reported by setup) or one without a reacting
        // key has no estimate; its rate starts from its stored value.
        if (reaction.boundPhase() == nullptr || k < 0 || k >= NCOMPONENTS ||
            reaction.coeff[static_cast<std::size_t>(k)].toDouble() == 0.0)
          continue;
        if (reaction.z.toDouble() == 0.0) reaction.z = Value(0.001);
        reaction.conv =
            -reaction.outflow(k) * reaction.z / reaction.coeff[static_cast<std::size_t>(k)];
        ORVAN_LOG(4, "reactions[i]->z = " << printed(reaction.z)
                                          << " reactions[i]->conv = " << printed(reaction.conv));
      }
      if (option.value == "Ts")
        Ts = TsSet;
      else
        estimateSolid_();
    } else if (option.value == "UA" && !unknownsFinite_()) {
      // A failed calculation may have left what no solve can start from.
      estimateSolid_();
    }
    if (!simultaneousReactions_) computeReactionConversions_();
    setup_of();
    scaler(0).setup(ScalingMode::linear, std::min(maxT.toDouble() - 1.0, minT.toDouble()),
                    std::max(maxT.toDouble(), minT.toDouble() + 1.0), 1.0, 10.0);
    approachScalers_();
    solver_.resize(static_cast<int>(size()));
    if (mode == Calculatable::automatic || mode == Calculatable::sequential) {
      for (std::size_t i = 0; i < n; ++i) {
        Stream* pi = inletStreams_[i];
        Stream* po = outletStreams_[i];
        po->P = P[i];
        ORVAN_LOG(4, "P[" << i << "] = " << printed(P[i]));
        po->T = pi->T;
        po->setFlash(FlashMode::PT);
        po->estimate(P[i], pi->T);
        if (option.value == "Ts") outletApproach[i] = po->T - Ts;
      }
      if (option.value == "Ts") startHeldSolid_();
      NITER_Exchanger = exchangersteps::solveFromEstimate(*this, solver_);
      if (!errors.value.empty()) nameMeanBeyondItsReach_();
      // The flowsheet's solve reads the scales of setup_of.
      approachScalers_();
    } else {
      if (residuals.size() < size()) residuals.resize(size());
      calculateResidualsLocal();
    }
    // Inside a flowsheet's solve (simultaneous, one pass) the unknowns belong to that
    // solve: an evaluation that fails there only fails its step.
    if (mode == Calculatable::automatic || mode == Calculatable::sequential) keepOutletsPhysical_();
    for (std::size_t i = 0; i < n; ++i) {
      Stream* po = outletStreams_[i];
      T[i] = po->T;
      exchangersteps::settleOutlet(*po, *inletStreams_[i]);
    }
    if (!simultaneousReactions_) computeReactionEquilibria_();
    static const Value noPower(0.0, "W");  // built once
    apparentDuty = noPower;
    ORVAN_LOG(4, "Ts = " << printed(Ts));
    if (option.value != "Ts") TsSet = Ts;
    for (std::size_t i = 0; i < n; ++i) {
      Stream* pi = inletStreams_[i];
      Stream* po = outletStreams_[i];
      const Phase::MassMolarProperties& in = totalOf(pi, function);
      const Phase::MassMolarProperties& out = totalOf(po, function);
      apparentDuty += out.h * out.mdot - in.h * in.mdot;
      ORVAN_LOG(4, "T[" << i << "] = " << printed(T[i]));
      deltaT[i] = po->T - pi->T;
    }
    setCalculated();
    (void)level;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Under "UA" the solid's balance ties every couple's duty to the others', and at a large
// NTU an outlet meets the solid to 1e-15 K: the scaled approach is 0 there, so that it keeps
// its relative precision. A scale from 1 resolves it only to about 1e-15 K, on which the
// mean difference, and a couple's duty, moves by hundreds of watts: the solve ended on that
// rounding 274.7 W off a couple's balance. Under "Ts" each couple meets the solid's set
// temperature on its own, and the scale starts from 1.
void MultiExchanger::approachScalers_() {
  const bool fromZero = option.value == "UA";
  unsigned pos = 1;
  for (Stream* po : outletStreams_) {
    scaler(pos).setup(ScalingMode::linear, 0.0, -50.0, fromZero ? 0.0 : 1.0, fromZero ? 9.0 : 10.0);
    pos += po->objectiveFunction()->size();
  }
}

// With the solid held at Ts every couple meets it on its own: its outlet's approach starts
// at what a constant heat capacity gives (keptApproach), the outlet estimated there. At a
// large NTU the outlet meets the solid to 1e-15 K and below (1e-63 K at 556 m2), where the
// logarithmic mean moves with the logarithm of the approach: the Newton step in the
// approach itself overshoots the solid from any start, the mean of approaches of opposite
// signs has no slope, and the solve stalls or leaves the outlet at a few kelvin. Under the
// logarithmic mean the approach is therefore scaled by its logarithm, between the inlet's
// approach and smallestShare of it, on the inlet's side of the solid, which is where that
// mean has its solutions.
void MultiExchanger::startHeldSolid_() {
  const char* function = "void MultiExchanger::startHeldSolid_()";
  // Reactions change the outlets' flows and add their heats: the rule of constant heat
  // capacities does not describe such a couple, which starts from its inlet.
  if (!reactions.empty() || !multiReactions.empty()) return;
  const bool logarithmic = MTDoption.value == "LMTD";
  Ts = TsSet;
  unsigned pos = 1;
  for (std::size_t i = 0; i < outletStreams_.size(); ++i) {
    Stream* po = outletStreams_[i];
    const Phase::MassMolarProperties& in = totalOf(inletStreams_[i], function);
    const double C = in.mdot.toDouble() * in.cp.toDouble();
    const double approach = inletStreams_[i]->T.toDouble() - Ts.toDouble();
    const unsigned at = pos;
    pos += po->objectiveFunction()->size();
    // An inlet at the solid's temperature (to a micro-kelvin) keeps its start.
    if (!(C > 0.0) || !std::isfinite(C) || !(std::fabs(approach) > 1e-6) ||
        !std::isfinite(approach))
      continue;
    double share = keptApproach(MTDoption.value, U[i].toDouble() * A.toDouble() / C);
    if (logarithmic) share = std::max(share, smallestShare);
    const Value kept(approach * share, "K");
    outletApproach[i] = kept;
    po->estimate(P[i], Ts + kept);
    if (logarithmic)
      scaler(at).setup(ScalingMode::log, approach, approach * smallestShare, 1.0, 10.0);
  }
}

// A rating whose solve fails where a couple lies beyond its mean's reach has no answer: the
// clipped means carry no duty of that couple at the solid's temperature (the held one, or
// where the solve ended), and under the logarithmic mean with the solid held its outlet's
// approach, exp(-ntu) of its inlet's, lies below smallestShare of it, which the outlet's
// scale does not represent. Each couple is judged with its inlet's heat capacity.
void MultiExchanger::nameMeanBeyondItsReach_() {
  const char* function = "void MultiExchanger::nameMeanBeyondItsReach_()";
  const double solid = (option.value == "Ts" ? TsSet : Ts).toDouble();
  // A solid's balance that the couples can close only below absolute zero (heat losses more
  // than the flowing couples give down to it) has no answer either.
  if (option.value == "UA" && !(solid > 0.0)) {
    std::ostringstream why;
    why << "no solution: the solid's balance, " << netDuty.toDouble()
        << " W of heat losses, ends at Ts = " << solid << " K";
    setError(why.str());
    return;
  }
  for (std::size_t i = 0; i < inletStreams_.size(); ++i) {
    const Phase::MassMolarProperties& in = totalOf(inletStreams_[i], function);
    const double C = in.mdot.toDouble() * in.cp.toDouble();
    const double approach = inletStreams_[i]->T.toDouble() - solid;
    if (!(C > 0.0) || !std::isfinite(C) || !std::isfinite(approach)) continue;
    const double ntu = U[i].toDouble() * A.toDouble() / C;
    const double reach = clippedReach(MTDoption.value, approach);
    std::ostringstream why;
    if (ntu > reach) {
      why << "no solution: couple " << i + 1 << " (" << inletStreams_[i]->tag() << ") at "
          << ntu << " transfer units, beyond the " << reach << " that the mean \""
          << MTDoption.value << "\" carries at its inlet's approach of " << approach
          << " K to the solid";
    } else if (option.value == "Ts" && MTDoption.value == "LMTD" &&
               keptApproach(MTDoption.value, ntu) < smallestShare) {
      why << "no solution: couple " << i + 1 << " (" << inletStreams_[i]->tag() << ") at "
          << ntu << " transfer units: its outlet's approach to the solid, exp(-" << ntu
          << ") of its inlet's, lies below " << smallestShare << " of it";
    } else {
      continue;
    }
    setError(why.str());
    return;
  }
}

void MultiExchanger::setup_of() {
  const char* function = "virtual void MultiExchanger::setup_of()";
  try {
    ORVAN_LOG(3, " Entered for " << tag());
    if (setupDone_) return;
    requireCouples_(function);
    if (outletStreams_.size() != static_cast<std::size_t>(nStreams.value)) setup();
    addUnknown(&Ts, Scaler(ScalingMode::log, 0.1, Tmax.toDouble(), 1.0, 10.0), "Ts");
    unsigned pos = 1;
    for (std::size_t i = 0; i < outletStreams_.size(); ++i) {
      Stream* po = outletStreams_[i];
      ObjectiveNleAd* system = po->objectiveFunction();
      if (system == nullptr)
        throw ErrorRunTime(function, "outlet " + po->fullTag() + " has no flash system");
      ORVAN_LOG(4, "stream " << po->fullTag() << " has " << system->size()
                             << " unknowns; set at position " << pos);
      addObjectiveFunction(*system);
      changeUnknown(pos, &outletApproach[i], Scaler(ScalingMode::linear, 0.0, -50.0, 1.0, 10.0),
                    "outletApproach[" + std::to_string(i) + "]");
      pos += system->size();
    }
    // A flowsheet's solve takes the scalers it finds here.
    approachScalers_();
    if (nreactionEquilibriums.value > 0)
      for (std::size_t r = 0; r < reactionEquilibriums.size(); ++r) {
        ReactionEquilibrium* eq = reactionEquilibriums[r];
        if (eq == nullptr) continue;
        eq->option = std::string("conv");
        eq->suppressBoundWarning = true;
        addUnknown(&eq->conv, Scaler(ScalingMode::linear, -0.001, 0.001, 1.0, 10.0),
                   "reaction[" + std::to_string(r) + "].conv");
        ORVAN_LOG(4, "Set variable to " << eq->fullTag() << ".conv");
      }
    for (std::size_t j = 0; j < multiReactions.size(); ++j) {
      MultiReactionElectrochemical* s = stack_(j);
      if (s == nullptr || setValueOption_(*s).empty()) continue;
      addUnknown(&s->z, Scaler(ScalingMode::rational, 0.0, 1.0, 1.0, 10.0),
                 "multiReaction[" + std::to_string(j) + "].z");
      ORVAN_LOG(4, "Set variable to " << s->fullTag() << ".z");
    }
    setupDone_ = true;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

int MultiExchanger::calculateResidualsLocal() {
  const char* function = "virtual int MultiExchanger::calculateResidualsLocal()";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    const auto n = static_cast<std::size_t>(nStreams.value);
    for (std::size_t i = 0; i < n; ++i) {
      Stream* pi = inletStreams_[i];
      Stream* po = outletStreams_[i];
      inletApproach[i] = pi->T - Ts;
      po->T = outletApproach[i] + Ts;
      po->objectiveFunction()->setx(0, po->T);
      ORVAN_LOG(4, "inletApproach["
                       << i << "] = " << printed(inletApproach[i]) << " outletApproach[" << i
                       << "] = " << printed(outletApproach[i]) << " Ts = " << printed(Ts));
    }
    if (simultaneousReactions_) computeReactionConversions_();
    const bool modeTs = option.value == "Ts";
    // The constants of the residuals, built once rather than from their unit texts at
    // every evaluation.
    static const Value noPower(0.0, "W");
    static const Value watt(1.0, "W");
    static const Value volt(1.0, "V");
    static const Value ampere(1.0, "A");
    static const Value amperePerSquareMetre(1.0, "A/m2");
    Value r0(noPower);
    if (modeTs)
      netDuty = noPower;
    else if (option.value != "UA")
      throw ErrorBrowsing(function, tag(), option.description(), option.value);
    totDuty = noPower;
    std::size_t k = 1;
    for (std::size_t i = 0; i < n; ++i) {
      Stream* pi = inletStreams_[i];
      Stream* po = outletStreams_[i];
      ORVAN_LOG(4, "pi = " << pi->tag() << " po = " << po->tag());
      ORVAN_LOG(4, "pi->T = " << printed(pi->T) << " po->T = " << printed(po->T));
      calculateAverage(MTDoption.value, inletApproach[i], outletApproach[i], MTD[i]);
      Phase::MassMolarProperties& M = totalOf(po, function);
      // A couple without flow carries no heat to or from the solid: a duty there would enter
      // the solid's balance and reach no stream.
      if (M.ndot.toDouble() == 0.0)
        duty[i] = noPower;
      else
        duty[i] = U[i] * A * MTD[i] + Qoffset[i];
      totDuty += duty[i];
      Value Qr(noPower);
      if (i < 2)
        for (std::size_t j = 0; j < multiReactions.size(); ++j) {
          ORVAN_LOG(4, "Now computing Reaction heat for multiphase Reaction " << j);
          const MultiReaction<2>& r = *multiReactions[j];
          if (i >= r.phases.size()) continue;
          for (int c = 0; c < NCOMPONENTS; ++c) {
            Qr -= r.phases[i].ndotcomps[static_cast<std::size_t>(c)] * components[c]->hv(Ts, po->P);
            ORVAN_LOG(4,
                      "after MultiReaction " << j << " component " << c << " Qr = " << printed(Qr));
          }
        }
      for (std::size_t r = 0; r < reactions.size(); ++r) {
        if (reactionSides[r].value != static_cast<int>(i)) continue;
        ORVAN_LOG(4, "Now computing Reaction heat for Reaction " << r);
        const Reaction& reaction = *reactions[r];
        for (int c = 0; c < NCOMPONENTS; ++c) {
          Qr -= (reaction.conv * reaction.coeff[static_cast<std::size_t>(c)]) *
                components[c]->hv(Ts, po->P);
          ORVAN_LOG(4, "after Reaction " << r << " component " << c << " Qr = " << printed(Qr));
        }
      }
      if (modeTs)
        netDuty += duty[i] + Qr;
      else
        r0 += duty[i] + Qr;
      if (M.ndot.toDouble() == 0.0) {
        // Nothing flows: the enthalpy balance gives no molar enthalpy; the outlet keeps the
        // inlet's instead of an infinity.
        M.H = totalOf(pi, function).H;
        const std::string warning =
            "no flow through couple " + std::to_string(i + 1) + ", outlet takes inlet enthalpy";
        if (std::find(warnings.value.begin(), warnings.value.end(), warning) ==
            warnings.value.end())
          setWarning(warning);
      } else {
        M.H = (hfluxin[i] - duty[i] - Qr) / M.ndot;
      }
      ORVAN_LOG(4, "hfluxin[" << i << "] = " << printed(hfluxin[i]) << " duty[" << i
                              << "] = " << printed(duty[i]) << " Qr = " << printed(Qr)
                              << " (*po)->Tphase->ndot = " << printed(M.ndot));
      po->P = P[i];
      po->setFlash(FlashMode::PH);
      ObjectiveNleAd* system = po->objectiveFunction();
      system->calculateResiduals(residuals, static_cast<uint32_t>(k));
      // Without flow the enthalpy balance holds at any temperature (the flash compares
      // flows of enthalpy): the empty outlet leaves at its inlet's temperature instead.
      if (M.ndot.toDouble() == 0.0) put(residuals, k, (pi->T - po->T) / pi->T);
      k += system->size();
      ORVAN_LOG(4, "MTD[" << i << "] = " << printed(MTD[i]) << " Qr = " << printed(Qr) << " duty["
                          << i << "] = " << printed(duty[i]));
    }
    // The stacks' power enters the solid balance below: it must be that of this Ts. Without
    // equations of their own the stacks are otherwise calculated only after the solve, and
    // the streams would take the power of the previous calculation.
    if (!simultaneousReactions_) computeStacks_();
    if (simultaneousReactions_) {
      computeReactionEquilibria_();
      for (ReactionEquilibrium* eq : reactionEquilibriums)
        if (eq) eq->calculateResidual(residuals[k++]);
      for (std::size_t j = 0; j < multiReactions.size(); ++j) {
        const MultiReactionElectrochemical* s = stack_(j);
        if (s == nullptr) continue;
        const std::string o = setValueOption_(*s);
        if (o == "V")
          put(residuals, k++, (s->Vset - s->V) / volt);
        else if (o == "I")
          put(residuals, k++, (s->Iset - s->I) / ampere);
        else if (o == "J")
          put(residuals, k++, (s->Jset - s->J) / amperePerSquareMetre);
      }
    }
    // A number in both options, so that a solve after a switch writes it where the last one
    // wrote the other's.
    static const Value kelvin(1.0, "K");
    if (modeTs) {
      put(residuals, 0, (TsSet - Ts) / kelvin);
    } else {
      r0 -= netDuty;
    }
    for (std::size_t j = 0; j < multiReactions.size(); ++j) {
      const MultiReactionElectrochemical* s = stack_(j);
      if (s == nullptr) continue;
      const Value power = s->Power * s->action;
      if (modeTs)
        netDuty += power;
      else
        r0 -= power;
      ORVAN_LOG(4, "power[" << j << "] = " << printed(s->Power));
    }
    if (!modeTs) {
      // The solid balance is measured against the heat the couples carry in, as each
      // outlet's flash measures its enthalpy balance against its enthalpy flow. In plain W
      // it would outweigh the flashes' residuals by the size of those flows, and the
      // curvature of the MTDs along a Newton step that closes the flashes would make
      // f = 0.5 F.F rise where the residuals fall: the solve would refuse the very steps
      // that converge it. The scale is a constant of the unit's inlets (1 W keeps it
      // defined without flow), so the Jacobian of the residual is the balance's.
      double carried = 1.0;
      for (const Quantity& h : hfluxin) carried += std::fabs(h.toDouble());
      put(residuals, 0, r0 / watt / carried);
    }
    return static_cast<int>(k);
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void MultiExchanger::computeReactionConversions_() {
  const char* function = "void MultiExchanger::computeReactionConversions_()";
  try {
    const auto n = static_cast<std::size_t>(nStreams.value);
    for (std::size_t i = 0; i < n; ++i) *outletStreams_[i]->Tphase = *inletStreams_[i]->Tphase;
    auto single = [this] {
      for (std::size_t r = 0; r < reactions.size(); ++r) {
        ORVAN_LOG(4, "Now computing Reaction " << r);
        reactions[r]->calculate(0);
      }
    };
    if (reactionOrder.value == "reactionsfirst") single();
    for (std::size_t j = 0; j < multiReactions.size(); ++j) {
      ORVAN_LOG(4, "Now computing multiphase Reaction " << j);
      MultiReaction<2>& r = *multiReactions[j];
      r.calculate(0);
      // The reaction's changes, not the phases it reads: outp[c] is this very outlet.
      for (int c = 0; c < r.nPhases.value && c < static_cast<int>(r.phases.size()); ++c)
        *outletStreams_[static_cast<std::size_t>(c)]->Tphase +=
            r.phases[static_cast<std::size_t>(c)];
    }
    if (reactionOrder.value == "multireactionfirst") single();
    static const Value noFlow(0.0, "kg/s");  // built once
    Value mIn(noFlow);
    Value mOut(noFlow);
    for (std::size_t i = 0; i < n; ++i) {
      outletStreams_[i]->Tphase->calculateX(MassBalanceMode::N);
      mIn += inletStreams_[i]->Tphase->mdot;
      mOut += outletStreams_[i]->Tphase->mdot;
    }
    exchangersteps::checkReactionBalance(*this, mIn.toDouble(), mOut.toDouble(),
                                         "unbalanced reactions");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void MultiExchanger::computeReactionEquilibria_() {
  const char* function = "void MultiExchanger::computeReactionEquilibria_()";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    for (std::size_t r = 0; r < reactionEquilibriums.size(); ++r) {
      ReactionEquilibrium* eq = reactionEquilibriums[r];
      const int side = reactionSides[r].value;
      if (eq == nullptr || side < 0) continue;
      Stream* o = outletStreams_[static_cast<std::size_t>(side)];
      exchangersteps::equilibrateAt(*eq, *o);
    }
    computeStacks_();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void MultiExchanger::computeStacks_() {
  const char* function = "void MultiExchanger::computeStacks_()";
  try {
    static const Value bar(100000.0, "Pa");  // built once
    for (std::size_t j = 0; j < multiReactions.size(); ++j) {
      ORVAN_LOG(4, "Now computing multiphase Reaction " << j);
      MultiReactionElectrochemical* s = stack_(j);
      if (s == nullptr) continue;
      s->Tact = Ts;
      ORVAN_LOG(4, "Tact = " << printed(s->Tact));
      ORVAN_LOG(4, "in0.P = " << printed(inletStreams_[0]->Pressure()));
      ORVAN_LOG(4, "in1.P = " << printed(inletStreams_[1]->Pressure()));
      s->Kin = s->calceqconst(
          inletStreams_[0]->Pressure() / bar, inletStreams_[1]->Pressure() / bar,
          Vector(inletStreams_[0]->Tphase->fracs()), Vector(inletStreams_[1]->Tphase->fracs()));
      s->calculateEquilibrium(outletStreams_[0]->Pressure() / bar,
                              outletStreams_[1]->Pressure() / bar);
    }
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

Value MultiExchanger::energyBalance() const {
  ORVAN_LOG(3, "Entered for " << fullTag() << " with netDuty = " << printed(netDuty));
  Value ebtot = netDuty;
  for (std::size_t j = 0; j < multiReactions.size(); ++j) {
    const MultiReactionElectrochemical* s = stack_(j);
    if (s == nullptr) continue;
    ORVAN_LOG(5, "adding " << printed(s->Power) << " for MultiReactionElectrochemical " << s->tag()
                           << " of type " << s->type());
    // As the solid balance books it: an electrolyser (action -1) takes the power it reports.
    ebtot += s->Power * s->action;
  }
  ORVAN_LOG(4, "Done, ebtot = " << printed(ebtot));
  return ebtot;
}

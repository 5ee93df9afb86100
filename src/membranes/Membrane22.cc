#include "membranes/Membrane22.h"

#include <cmath>
#include <limits>
#include <string>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/units/MultiReactionTransfer.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

Orvan::Persistency::Defaults Membrane22::withOptions(Orvan::Persistency::Defaults defaults) {
  // Never replaces what the caller set.
  defaults("nmultiReactions", 1);
  defaults("nStreams", 2);
  defaults("embeddedTypemultiReactions[0]", "MultiReactionTransfer");
  return defaults;
}

Membrane22::Membrane22(std::string_view name, Orvan::Persistency::Defaults defaults, uint32_t id,
                       Persistency* store, Persistent* parent, Persistent* root)
    : Model(withOptions(defaults), id, store, parent, root),
      VertexBase(withOptions(defaults), id, store, parent, root),
      MultiExchanger(withOptions(defaults), id, store, parent, root),
      MembraneShared(name),
      deltaPretentate("deltaPretentate", "Retentate compartment pressure drop", 0.0, "Pa", nullptr),
      deltaPpermeate("deltaPpermeate", "Permeate compartment pressure drop", 0.0, "Pa", nullptr),
      Tavg("Tavg", "Mol weighted average inlet temperature", 0.0, "K", nullptr),
      stageCut("stageCut", "Fraction of feed to permeate", 0.1, "", nullptr),
      delta("delta", "Pressure ratio", 1.0, "", nullptr),
      N("N", "feeds total mole flow", 0.0, "kmol/s", nullptr) {}

// The derived constructor appends its signature to an Error passing through.
void Membrane22::complete_(Quantity* estimate) {
  const std::string function = constructorSignature(name_);
  // The retentate and permeate compartments are two couples, the permeation one
  // transfer: anything less has no place for them.
  if (nStreams.value < 2)
    throw ErrorRunTime(function.c_str(), "a two-feed membrane module needs nStreams >= 2, not " +
                                             std::to_string(nStreams.value));
  if (nmultiReactions.value < 1 || multiReactions.empty())
    throw ErrorRunTime(function.c_str(),
                       "a two-feed membrane module needs nmultiReactions >= 1, not " +
                           std::to_string(nmultiReactions.value));
  addComponentVectorVariable(permeance, "permeance", "Permeance for each component",
                             Value(1.0, "GPU"));
  // The ranges the module checks before it calculates, published so that a value set from
  // outside is refused when it is set.
  for (Quantity& p : permeance) p.publishRange(inputcheck::nonNegative);
  for (Quantity* q : {&deltaPretentate, &deltaPpermeate}) q->publishRange(inputcheck::nonNegative);
  if (estimate) addVariable(*estimate);
  addVariable(stageCut);
  addVariable(delta);
  addVariable(N);
  addVariable(deltaPretentate);
  addVariable(deltaPpermeate);
  addVariable(Tavg);
  addComponentVectorVariable(permeationFactor, "permeationFactor",
                             "Permeation factor for each component", One);
  addComponentVectorVariable(lambda, "lambda", "average feed molar fraction", One);

  option = std::string("Ts");
  // The module is lumped: each compartment exchanges with the solid at its outlet's
  // approach. The exchanger's log-mean jumps where the approaches change sign (from
  // -0.36 K at -1e-11 K to nothing), and the permeate of a small sweep, being the
  // permeated gas booked at the solid's temperature, sits there: no solve converged it.
  MTDoption = std::string("CSTR");
  U[0] = Value(0.01, "W/(m2*K)");
  U[1] = Value(0.01, "W/(m2*K)");

  // The exchanger's area is the membrane's.
  A.setDescription("Membrane area");
  N.setInput();
  A.setInput();
  deltaPretentate.setInput();
  deltaPpermeate.setInput();
  if (estimate) estimate->setInput();
  stageCut.setOutput();
  if (estimate) estimate->setOutput();
  delta.setOutput();
  for (std::size_t i = 0; i < components(); ++i) {
    permeance[i].setInput();
    permeationFactor[i].setOutput();
    lambda[i].setOutput();
  }
  registerSynonym("retein", "in1");
  registerSynonym("permin", "in2");
  registerSynonym("reteout", "out1");
  registerSynonym("permout", "out2");
  transfer = my_cast<MultiReactionTransfer*>(multiReactions[0], function.c_str());
  for (std::size_t i = 0; i < components(); ++i) {
    transfer->theta[i].unSetInput();
    transfer->theta[i].setOutput();
  }
}

Membrane22::~Membrane22() = default;

void Membrane22::checkInputs_(const std::string&, const Value&) const {}

void Membrane22::pre_calculate() {
  const std::string function = signature_("void ", "pre_calculate()");
  try {
    MEMBRANE_LOG(function, 3, "Entered for " << fullTag());
    // Everything that can refuse the inputs comes before the first write.
    Stream* feed = my_cast<Stream*>(isInletConnected(0) ? inlets[0] : nullptr, function.c_str());
    Stream* sweep = my_cast<Stream*>(isInletConnected(1) ? inlets[1] : nullptr, function.c_str());
    // The retentate and permeate pressures at the middle of their drops.
    const Value PP = sweep->P - deltaPpermeate / 2.0;
    const Value PR = feed->P - deltaPretentate / 2.0;
    if (!(PP.toDouble() > 0.0))
      throw ErrorRunTime(function.c_str(), fullTag() + ": the permeate pressure at mid-drop " +
                                               shown(PP) + " must be positive");
    const Value ratio = PR / PP;
    startEstimate_(function);
    checkInputs_(function, ratio);
    preWarnings_.clear();

    deltaP[0] = deltaPretentate;
    deltaP[1] = deltaPpermeate;
    delta = ratio;
    const Value& nR = feed->Tphase->totalFlow();
    const Value& nP = sweep->Tphase->totalFlow();
    N = nR + nP;
    const bool flowing = N.toDouble() != 0.0;
    const bool retentateFlowing = nR.toDouble() != 0.0;
    // The exchanger books the permeated gas at the solid's temperature: it leaves the
    // retentate and enters the permeate with its enthalpy there, and every couple exchanges
    // U A (T - Ts) with the solid. Held at a fixed 298.15 K, that cooled the permeate and
    // heated the retentate by tens of kelvin with no heat supplied (and at large areas
    // pulled both to 298.15 K). At the retentate feed's temperature the gas leaves the
    // retentate as it is there, and the permeate comes out between the inlets. A TsSet
    // that a caller set (its input flag raised) holds the solid where it was put.
    if (!TsSet.input()) TsSet = (retentateFlowing || !flowing ? feed : sweep)->T;
    if (flowing) {
      Tavg.clear();
      Tavg += feed->T * nR.toDouble();
      Tavg += sweep->T * nP.toDouble();
      Tavg = Tavg / N.toDouble();
      if (!retentateFlowing) {
        const std::size_t before = warnings.value.size();
        setWarning("no retentate feed: nothing permeates");
        for (std::size_t k = before; k < warnings.value.size(); ++k)
          preWarnings_.push_back(warnings.value[k]);
      }
    } else {
      Tavg = T0;
      const std::size_t before = warnings.value.size();
      setWarning("no feed flow: nothing permeates");
      for (std::size_t k = before; k < warnings.value.size(); ++k)
        preWarnings_.push_back(warnings.value[k]);
    }

    if (const Value* estimate = estimate_())
      MEMBRANE_LOG(function, 5, "stageCutEst = " << printed(*estimate));
    lawActs_ = false;
    for (std::size_t i = 0; i < components(); ++i) {
      const int c = static_cast<int>(i);
      Feeds f{nR,
              nP,
              feed->Tphase->flow(c),
              sweep->Tphase->flow(c),
              feed->Tphase->frac(c),
              sweep->Tphase->frac(c),
              Value(Zero),
              Value(Zero)};
      if (flowing) {
        f.phi = permeance[i] * A * PP / N;
        f.lambda = (f.nRi + f.nPi) / N;
      }
      permeationFactor[i] = f.phi;
      lambda[i] = f.lambda;
      // A component in neither feed (or a sum that is negative or not a number) moves
      // nothing either way. A negative sum (a Newton iterate past a vanishing flow) takes
      // the no-flux share nPi/(nRi + nPi), whose transfer is zero: a placeholder of 0.5
      // would move (nRi - nPi)/2 out of a side that holds none of it, and the transfer's
      // common cap would then stop every component of the stage. Without retentate feed
      // there is no gas on that side to permeate (the composition of an empty feed is no
      // gas's): the sweep passes as it came.
      const double sum = (f.nRi + f.nPi).toDouble();
      if (flowing && sum > 0.0) {
        transfer->theta[i] = retentateFlowing ? theta_(f) : Value(f.nPi / (f.nRi + f.nPi));
        lawActs_ = lawActs_ || (retentateFlowing && f.phi.toDouble() != 0.0);
      } else if (flowing && sum < 0.0 && std::isfinite(sum))
        transfer->theta[i] = Value(f.nPi / (f.nRi + f.nPi));
      else
        transfer->theta[i] = Value(0.5);
      MEMBRANE_LOG(function, 5, "theta[" << i << "] = " << full(transfer->theta[i]));
      MEMBRANE_LOG(function, 5, "permeationFactor[" << i << "] = " << full(permeationFactor[i]));
    }
    MEMBRANE_LOG(function, 4, "Done");
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

void Membrane22::post_calculate() {
  const std::string function = signature_("void ", "post_calculate()");
  try {
    MEMBRANE_LOG(function, 3, "Entered for " << fullTag());
    stageCut.clear();
    for (std::size_t i = 0; i < components(); ++i) stageCut += lambda[i] * transfer->theta[i];
    // The transfer scales its moves down by "factor" where a fraction would take more than
    // a side holds: the fractions that result lie that much closer to the no-flux ones,
    // nP_i/(nR_i + nP_i), whose stage cut is the sweep's share nP/N.
    if (transfer->factor.toDouble() != 1.0 && N.toDouble() != 0.0) {
      Stream* sweep = my_cast<Stream*>(inlets[1], function.c_str());
      const Value share = sweep->Tphase->totalFlow() / N;
      stageCut = share + transfer->factor * (stageCut - share);
    }
    MEMBRANE_LOG(function, 4, "Done");
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

bool Membrane22::membraneInputsAccepted_(const std::string& function) {
  bool accepted = inputsAccepted_();
  InputCheck check(*this);
  for (Quantity& p : permeance) check(p, inputcheck::nonNegative);
  check(deltaPretentate, inputcheck::nonNegative);
  check(deltaPpermeate, inputcheck::nonNegative);
  for (std::size_t k = 0; k < 2; ++k)
    my_cast<Stream*>(isInletConnected(k) ? inlets[k] : nullptr, function.c_str());
  checkFeeds_(check, inlets, function);
  accepted = accepted && check.ok();
  if (!accepted) return false;
  // The laws move gas from the retentate to the permeate side; a permeate side at the
  // higher pressure would have them run backwards into negative stage cuts. (Pressures
  // that leave no positive ratio are refused by pre_calculate and the law's checks.)
  Stream* feed = my_cast<Stream*>(inlets[0], function.c_str());
  Stream* sweep = my_cast<Stream*>(inlets[1], function.c_str());
  const Value PP = sweep->P - deltaPpermeate / 2.0;
  const Value PR = feed->P - deltaPretentate / 2.0;
  // A permeate drop that takes the permeate side to no pressure has no ratio or factor.
  // Recorded, not thrown: inside a flowsheet a pass or a step on the way to a solution can
  // bring a stage's sweep there, and the flowsheet goes on.
  if (!(PP.toDouble() > 0.0)) {
    setError("the permeate pressure at mid-drop " + shown(PP) + " (P of " + sweep->tag() +
             " less half of deltaPpermeate = " + shown(deltaPpermeate) + ") must be positive");
    return false;
  }
  if (PP.toDouble() > 0.0 && PR.toDouble() > 0.0 && PR.toDouble() < PP.toDouble()) {
    setError("the permeate pressure at mid-drop " + std::to_string(PP.toDouble("bar")) +
             " bar (P of " + sweep->tag() + ") is above the retentate's " +
             std::to_string(PR.toDouble("bar")) + " bar (P of " + feed->tag() +
             "): the pressure ratio delta must be at least 1");
    return false;
  }
  return accepted;
}

void Membrane22::checkLaws_(const std::string& function) {
  // The solid gives off netDuty at Ts (its balance with the outside); the couples only pass
  // heat through it.
  const double loss = entropyLoss_(inlets, outlets, netDuty.toDouble(), Ts.toDouble(), function);
  const double factor = transfer->factor.toDouble();
  // A factor within rounding of 1 is a law that takes a side's whole flow of a component.
  const bool capped = factor < 1.0 - cappedBelow;
  if (!capped && loss == 0.0) return;
  std::string message;
  if (capped)
    message = "the permeation law moves more than a side holds: the transfer is capped at " +
              std::to_string(factor) +
              " of the law's moves, and the outlets follow no law (more stages give each "
              "stage less of the area)";
  if (loss > 0.0) message += (capped ? ", and " : "") + entropyLossMessage_(loss);
  setError(message);
}

int Membrane22::calculateResidualsLocal() {
  const std::string function = signature_("virtual int ", "calculateResidualsLocal()");
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    // The exchanger books every transferred mole at the solid's temperature Ts, on both
    // sides. A solid that follows the retentate feed (TsSet not set by a caller) is no
    // temperature of the permeate side: a component that permeates backwards (a sweep
    // richer in it than the feed) would leave the permeate side with the feed's enthalpy
    // and pull the permeate outside its inlets' temperatures (CO2 1e-9 in CH4 against a CO2
    // sweep: 325.3 K from inlets at 333.15 and 343.15 K). Each mole is booked at the
    // temperature of the side it leaves, at its inlet: forward at the retentate feed's,
    // which is the following solid's, backward at the sweep's. Each side then mixes gas at
    // its inlets' temperatures, and the products leave between them. The base takes the
    // difference as a duty offset on each side, added here and taken off its duty after.
    if (TsSet.input() || transfer == nullptr || inletStreams_.size() < 2 ||
        outletStreams_.size() < 2 || transfer->phases.size() < 2)
      return MultiExchanger::calculateResidualsLocal();
    const Stream* sweep = inletStreams_[1];
    static const Value noPower(0.0, "W");  // built once
    Value correction[2] = {noPower, noPower};
    bool backward = false;
    for (int c = 0; c < NCOMPONENTS; ++c) {
      const auto k = static_cast<std::size_t>(c);
      // Gained by the permeate side; negative where the component leaves it.
      if (!(transfer->phases[1].ndotcomps[k].toDouble() < 0.0)) continue;
      backward = true;
      const Value leaving = ::components[c]->hv(sweep->T, outletStreams_[1]->P);
      for (std::size_t s = 0; s < 2; ++s)
        correction[s] -= transfer->phases[s].ndotcomps[k] *
                         (leaving - ::components[c]->hv(Ts, outletStreams_[s]->P));
    }
    if (!backward) return MultiExchanger::calculateResidualsLocal();
    const Value held[2] = {Qoffset[0], Qoffset[1]};
    struct Restore {
      Membrane22& unit;
      const Value* held;
      ~Restore() {
        for (std::size_t s = 0; s < 2; ++s) unit.Qoffset[s] = held[s];
      }
    } restore{*this, held};
    for (std::size_t s = 0; s < 2; ++s) Qoffset[s] = held[s] + correction[s];
    const int next = MultiExchanger::calculateResidualsLocal();
    // A couple without flow took no duty, the offset included.
    for (std::size_t s = 0; s < 2; ++s) {
      if (outletStreams_[s]->Tphase->totalFlow().toDouble() == 0.0) continue;
      duty[s] = duty[s] - correction[s];
      totDuty = totDuty - correction[s];
    }
    return next;
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

void Membrane22::go(Calculatable::SolutionMode mode, int level) {
  const std::string function = signature_("virtual void ", "go(Calculatable::SolutionMode, int)");
  try {
    MEMBRANE_LOG(function, 3, "Entered for " << fullTag());
    // Refused inputs leave everything as it was: the messages of this calculation only.
    resetErrors();
    if (!membraneInputsAccepted_(function)) return;
    pre_calculate();
    if (mode == Calculatable::automatic || mode == Calculatable::sequential) {
      // The unit's own solve starts where its equations put the solid, and with the bounds
      // of its inlets: the exchanger's running bounds keep whatever temperatures an earlier
      // failed solve passed through (2.5e27 K after a flowsheet at 1e5 m2 failed), and the
      // scale of the solid's unknown made from them left every later solve singular.
      maxT = Tmin;
      minT = Tmax;
      if (option.value == "Ts") Ts = TsSet;
    }
    MultiExchanger::go(mode, level);
    // The exchanger starts by clearing the messages; those of pre_calculate stay.
    restoreWarnings_(*this);
    post_calculate();
    checkLaws_(function);
    MEMBRANE_LOG(function, 4, "Done");
    setCalculated();
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

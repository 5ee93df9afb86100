#include "membranes/Membrane12.h"

#include <cmath>
#include <string>

#include "orvan/core/NumericFunctions.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

namespace {
// A pressure for a message, in bar as the inputs are usually given.
std::string inBar(const Value& p) { return std::to_string(p.toDouble("bar")) + " bar"; }
}  // namespace

Orvan::Persistency::Defaults Membrane12::withOutlets(Orvan::Persistency::Defaults defaults) {
  defaults("nOutlets", 2);  // never replaces the caller's own value
  return defaults;
}

Membrane12::Membrane12(std::string_view name, Orvan::Persistency::Defaults defaults, uint32_t id,
                       Persistency* store, Persistent* parent, Persistent* root)
    : Model(withOutlets(defaults), id, store, parent, root),
      VertexBase(withOutlets(defaults), id, store, parent, root),
      Separator(withOutlets(defaults), id, store, parent, root),
      MembraneShared(name),
      Ppermeate("Ppermeate", "Pressure of permeate compartment", 1.0, "bar", nullptr),
      deltaPretentate("deltaPretentate", "Retentate pressure drop", 0.0, "bar", nullptr),
      A("A", "Membrane area", 1.0, "m2", nullptr),
      stageCutEst("stageCutEst", "Estimated stage cut", initialStageCutEst, "", nullptr),
      Pretentate("Pretentate", "Pressure of retentate compartment", 5.0, "bar", nullptr),
      stageCut("stageCut", "Fraction of feed to permeate", 0.1, "", nullptr),
      delta("delta", "Pressure ratio", 1.0, "", nullptr) {
  // The derived constructor appends its signature to an Error passing through.
  const std::string function = constructorSignature(name_);
  MEMBRANE_LOG(function, 3, "Entered");
  // The ports "permeate" and "retentate" and the split rows are those of two outlets.
  if (nOutlets.value != 2)
    throw ErrorRunTime(function.c_str(), "a membrane module has 2 outlets, not nOutlets = " +
                                             std::to_string(nOutlets.value));
  addComponentVectorVariable(permeance, "permeance", "Permeance for each component",
                             Value(1.0, "GPU"));
  // The ranges the module checks before it calculates, published so that a value set from
  // outside is refused when it is set.
  for (Quantity& p : permeance) p.publishRange(inputcheck::nonNegative);
  for (Quantity* q : {&A, &deltaPretentate}) q->publishRange(inputcheck::nonNegative);
  addVariable(stageCutEst);
  addVariable(stageCut);
  addVariable(Ppermeate);
  addVariable(deltaPretentate);
  addVariable(Pretentate);
  addVariable(delta);
  addVariable(A);
  addComponentVectorVariable(permeationFactor, "permeationFactor",
                             "Permeation factor for each component", One);

  A.setInput();
  Ppermeate.setInput();
  deltaPretentate.setInput();
  Pretentate.setOutput();
  stageCutEst.setInput();
  stageCutEst.setOutput();
  stageCut.setOutput();
  outSplitTotal[0].setOutput();
  delta.setOutput();
  for (std::size_t i = 0; i < components(); ++i) {
    permeance[i].setInput();
    permeationFactor[i].setOutput();
    outSplit[0][i].setOutput();
  }
  beta = Value(0.99);
  registerSynonym("feed", "in1");
  registerSynonym("permeate", "out1");
  registerSynonym("retentate", "out2");
}

Membrane12::~Membrane12() = default;

void Membrane12::pre_calculate() {
  const std::string function = signature_("void ", "pre_calculate()");
  try {
    MEMBRANE_LOG(function, 3, "Entered for " << fullTag());
    // Inputs without a finite split are refused before anything is written.
    if (!(Ppermeate.toDouble() > 0.0))
      throw ErrorRunTime(function.c_str(), fullTag() + ": the permeate pressure Ppermeate = " +
                                               shown(Ppermeate) + " must be positive");

    // Built once rather than from their unit texts at every calculation.
    static const Value noFlow(0.0, "kmol/s");
    static const Value noPressure(0.0, "Pa");
    static const Value noTemperature(0.0, "K");
    static const Value unitFlow(1.0, "m3/s");
    Value n(noFlow);
    Value P(noPressure);
    Value ST(noTemperature);
    bool first = true;
    for (EdgeBase* edge : inlets) {
      Stream* in = my_cast<Stream*>(edge, function.c_str());
      const Value& f = in->Tphase->totalFlow();
      n += f;
      ST += in->T * f.toDouble();
      if (first || !(P < in->P)) P = in->P;
      first = false;
    }
    const bool flowing = n.toDouble() != 0.0;

    // The Separator holds each outlet at or above the lowest pressure (its option "S"): a
    // permeate below it leaves there, and the law takes the pressure the permeate has. The
    // decisions on plain numbers: this runs at every evaluation.
    const double p = P.toDouble();
    const double b = beta.toDouble();
    const double lowest = p * (1.0 - b);
    const bool permeateFloored = Ppermeate.toDouble() < lowest;
    const Value Pp = permeateFloored ? Value(P * (One - beta)) : Value(Ppermeate);
    // A retentate drop beyond beta of the feed pressure is clipped as pressureDrop clips
    // it, to the same lowest pressure: with a permeate above it, the retentate would leave
    // below the permeate.
    const bool retentateClipped = deltaPretentate.toDouble() > p * b;
    refusal_.clear();
    if (retentateClipped && Ppermeate.toDouble() > lowest) {
      refusal_ = "the retentate pressure drop deltaPretentate = " + inBar(deltaPretentate) +
                 " is clipped at " + std::to_string(b) + " of the feed's " + inBar(P) +
                 ", which leaves the retentate at " + inBar(Value(p - p * b, "Pa")) +
                 ", below the permeate's " + inBar(Pp);
      return;
    }

    // The pressure ratio, with the retentate at the middle of the drop actually applied,
    // and with it whether anything can permeate, before the estimate is needed: where
    // nothing permeates the estimate is not used. pressureDrop writes the same retentate
    // pressure below.
    const double retentateOut = retentateClipped ? p - p * b : p - deltaPretentate.toDouble();
    const double middle = p - (p - retentateOut) / 2.0;
    const double ratio = middle / Pp.toDouble();
    // Only a component the feed carries can permeate: permeances of others move nothing
    // (and a stage cut of 0 is then no root the closure can divide by).
    bool anyPermeance = false;
    bool carriedPermeates = false;
    for (std::size_t i = 0; i < components(); ++i) {
      if (permeance[i].toDouble() == 0.0) continue;
      anyPermeance = true;
      double carried = 0.0;
      for (EdgeBase* edge : inlets)
        carried +=
            my_cast<Stream*>(edge, function.c_str())->Tphase->flow(static_cast<int>(i)).toDouble();
      carriedPermeates = carriedPermeates || carried > 0.0;
    }
    const bool area = A.toDouble() != 0.0;
    const bool permeates = flowing && area && carriedPermeates && ratio > 1.0;
    // The estimate is the module's own unknown: one that no split law takes (left by a
    // stored case, a plant's pass or a failed solve) starts again where a new module does.
    // A solve's trial step, whose unknowns are read-only, is refused instead: the solve
    // shortens it.
    if (permeates && !(stageCutEst.toDouble() > 0.0 && std::isfinite(stageCutEst.toDouble()))) {
      if (stageCutEst.value().isGenericActive())
        throw ErrorRunTime(function.c_str(), fullTag() +
                                                 ": the estimated stage cut stageCutEst = " +
                                                 shown(stageCutEst) + " must be positive");
      stageCutEst = Value(initialStageCutEst);
    }
    preWarnings_.clear();
    permeates_ = permeates;
    T = flowing ? Value(ST / n.toDouble()) : Value(T0);

    const std::size_t before = warnings.value.size();
    pressureDrop(this, "D", deltaPretentate, P, beta, P, Pretentate, flowcoefficient, unitFlow,
                 function);
    // The retentate pressure at mid-drop, with the drop actually applied: a clipped drop
    // must not give a ratio below the permeate side's, nor negative splits.
    delta = (P - (P - Pretentate) / 2.0) / Pp;
    deltaPstream[0] = P - Pp;
    deltaPstream[1] = deltaPretentate;
    option = std::string("S");

    MEMBRANE_LOG(function, 5, "stageCutEst = " << printed(stageCutEst));
    if (permeateFloored)
      setWarning("the permeate pressure Ppermeate = " + inBar(Ppermeate) + " is below " +
                 std::to_string(1.0 - b) + " of the feed's " + inBar(P) +
                 ": the permeate leaves and permeates at " + inBar(Pp));
    if (!flowing) {
      setWarning("no feed flow: nothing permeates");
    } else if (!area) {
      setWarning("the membrane area A = " + shown(A) + ": nothing permeates");
    } else if (!anyPermeance) {
      setWarning("every permeance is 0: nothing permeates");
    } else if (!carriedPermeates) {
      setWarning("every component of the feed has the permeance 0: nothing permeates");
    } else if (!(Ppermeate < P)) {
      // Gas cannot permeate against the pressure: the user is told why.
      setWarning("the permeate pressure Ppermeate = " + inBar(Ppermeate) +
                 " is not below the feed's " + inBar(P) + ": nothing permeates");
    } else if (!permeates) {
      setWarning("the permeate pressure Ppermeate = " + inBar(Pp) +
                 " is not below the retentate's " + inBar(Value(middle, "Pa")) +
                 " at the middle of its drop deltaPretentate = " + inBar(deltaPretentate) +
                 ": nothing permeates");
    }
    for (std::size_t k = before; k < warnings.value.size(); ++k)
      preWarnings_.push_back(warnings.value[k]);

    for (std::size_t i = 0; i < components(); ++i) {
      if (flowing) {
        permeationFactor[i] = permeance[i] * A * Pp / n;
      } else {
        permeationFactor[i].clear();
      }
    }
    // Where the membrane takes more than the feed brings, every split is 1 whatever the
    // estimate: the retentate is empty, not a rounding of the feed.
    takesAll_ = permeates && takesAllOf_(*my_cast<Stream*>(inlets.front(), function.c_str()));
    for (std::size_t i = 0; i < components(); ++i) {
      // Without flow, area, permeance or pressure ratio nothing permeates: the split's
      // limit, with finite derivatives.
      if (!permeates || permeationFactor[i].toDouble() == 0.0)
        outSplit[0][i].clear();
      else if (takesAll_)
        outSplit[0][i] = One;
      else
        outSplit[0][i] = permeateSplit_(permeationFactor[i]);
      // The retentate takes the rest: set afresh, or the Separator's normalisation of a
      // permeate split above one would divide by the retentate split the last evaluation
      // left, and a Newton solve through such states would depend on its own history.
      outSplit[1][i].clear();
      MEMBRANE_LOG(function, 5, "outSplit[0][" << i << "] = " << full(outSplit[0][i]));
      MEMBRANE_LOG(function, 5, "permeationFactor[" << i << "] = " << full(permeationFactor[i]));
    }
    MEMBRANE_LOG(function, 4, "Done");
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

Membrane12::Closure Membrane12::stageCutClosure() const {
  // Before the first calculation (a flowsheet's first assembly) the plain equation.
  if (!permeates_.has_value()) return {stageCut, One};
  if (*permeates_) return permeatingClosure_();
  // Held: the residual vanishes where the estimate stands, with a unit derivative.
  const double held = stageCutEst.toDouble();
  return {Value(std::isfinite(held) && held > 0.0 ? held : initialStageCutEst), One};
}

void Membrane12::post_calculate() {
  const std::string function = signature_("void ", "post_calculate()");
  try {
    MEMBRANE_LOG(function, 3, "Entered for " << fullTag());
    stageCut.clear();
    Stream* feed = inletstreams_.front();
    for (std::size_t i = 0; i < components(); ++i)
      stageCut += feed->Tphase->frac(static_cast<int>(i)) * outSplit[0][i];
    MEMBRANE_LOG(function, 4, "Done");
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

void Membrane12::go(Calculatable::SolutionMode mode, int level) {
  const std::string function = signature_("virtual void ", "go(Calculatable::SolutionMode, int)");
  try {
    MEMBRANE_LOG(function, 3, "Entered for " << fullTag());
    // Refused inputs leave everything as it was: the refusal is this calculation's message.
    resetErrors();
    if (!inputsAccepted_(function)) return;
    pre_calculate();
    if (!refusal_.empty()) {
      setError(refusal_);
      return;
    }
    Separator::go(mode, level);
    // A connection error is recorded on the unit: nothing was calculated.
    if (!setupDone_) return;
    // The Separator starts by clearing the messages; those of pre_calculate stay.
    restoreWarnings_(*this);
    post_calculate();
    // The split law's outlets against the second law; the Separator gives off its duty at T.
    if (const double loss = entropyLoss_(inlets, outlets, duty.toDouble(), T.toDouble(), function);
        loss > 0.0)
      setError(entropyLossMessage_(loss));
    MEMBRANE_LOG(function, 4, "Done");
    setCalculated();
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

bool Membrane12::inputsAccepted_(const std::string& function) {
  InputCheck check(*this);
  check(A, inputcheck::nonNegative);
  for (Quantity& p : permeance) check(p, inputcheck::nonNegative);
  check(deltaPretentate, inputcheck::nonNegative);
  checkFeeds_(check, inlets, function);
  return check.ok();
}

int Membrane12::calculateResidualsLocal() {
  const std::string function = signature_("virtual int ", "calculateResidualsLocal()");
  try {
    MEMBRANE_LOG(function, 3,
                 "Entered for " << fullTag() << " with stageCutEst = " << printed(stageCutEst)
                                << ", stageCut = " << printed(stageCut));
    return Separator::calculateResidualsLocal();
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

void Membrane12::setup_of() {
  if (setupDone_) return;
  Separator::setup_of();
}

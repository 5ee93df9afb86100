/*
 * Wires two-feed membrane stages into a co-current or counter-current cascade that acts as one
 * unit. The flow direction, fixed at construction, decides the wiring, which stream is the
 * permeate product, whether setup tears streams and how many sequential passes are asked for.
 * Counter-current, setup has to run before pre, because pre works on the torn copies. In a pass,
 * pre seeds starts if the module is pristine, checks the inputs and shares them out, and post
 * computes the overall stage cut. Stages with an estimated cut are closed by makeUserEquations.
 */
#include "multistage/MembraneMulti22.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "membranes/Membrane22Linear.h"
#include "multistage/StageDriving.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

// The log lines and call trails name the concrete class's function.
#define MULTI_LOG(signature, level, adjustment, expression) \
  ORVAN_LOG_IF_AS((signature).c_str(), this->logs((level), (adjustment)), level, expression)

namespace {
const std::string stageDescription = "Gas membrane unit";
const std::string retentateDescription = "Retentate from membrane";
const std::string permeateDescription = "Permeate from membrane";
}  // namespace

// Builds the text from name_, so code shared by several concrete classes reports under the name of
// the class in use.
std::string MembraneMulti22::signature_(const char* prefix, const char* function) const {
  return std::string(prefix) + name_ + "::" + function;
}

MembraneMulti22::MembraneMulti22(std::string_view name, std::string_view stageType, Flow flow,
                                 bool estimates, Orvan::Persistency::Defaults defaults, uint32_t id,
                                 Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      A("A", "Membrane area", 1.0, "m2", nullptr),
      deltaPretentate("deltaPretentate", "Retentate compartment pressure drop", 0.0, "Pa", nullptr),
      deltaPpermeate("deltaPpermeate", "Permeate compartment pressure drop", 0.0, "Pa", nullptr),
      stageCut("stageCut", "Fraction of feed to permeate", 0.1, "", nullptr),
      stages("stages", "total number of stages", 0, nullptr),
      name_(name),
      stageType_(stageType),
      flow_(flow),
      estimates_(estimates) {
  // Uses the name passed in, because a virtual call to type() would not reach the concrete class
  // while its base is still under construction.
  const std::string function = name_ + "::" + name_ +
                               "(Orvan::Persistency::Defaults, uint32_t, "
                               "Persistency*, Persistent*, Persistent*)";
  try {
    MULTI_LOG(function, 3, 0, "Entered");
    stages = retrieveInteger(defaults, id, store, "stages", 1, 2147483647, 10);
    addComponentVectorVariable(permeance, "permeance", "Permeance for each component",
                               Value(1.0, "GPU"));
    for (Quantity& p : permeance) p.publishRange(inputcheck::nonNegative);
    for (Quantity* q : {&A, &deltaPretentate, &deltaPpermeate})
      q->publishRange(inputcheck::nonNegative);
    addVariable(A);
    addVariable(deltaPretentate);
    addVariable(deltaPpermeate);
    addVariable(stageCut);
    A.setInput();
    deltaPretentate.setInput();
    deltaPpermeate.setInput();
    stageCut.setOutput();
    addVariable(stages);
    // The stage count is checked before anything is added: addStreams_ names stage 2 without a
    // test of its own and so relies on at least two stages.
    if (!store) {
      Orvan::Multistage::checkStages(function.c_str(), stages.value);
      MULTI_LOG(function, 3, 0, "Define unit operations");
      for (int i = 1; i <= stages.value; ++i)
        addUnit(stageType_, defaults.relay(stagename(i), stageDescription));
      MULTI_LOG(function, 3, 0, "Define stream objects and connect");
      addStreams_(function, defaults);
    }
    registerSynonym("retein", "in1");
    registerSynonym("permin", "in2");
    registerSynonym("reteout", "out1");
    registerSynonym("permout", "out2");
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

MembraneMulti22::~MembraneMulti22() = default;

// Its log lines are the constructor's.
void MembraneMulti22::addStreams_(const std::string& function,
                                  const Orvan::Persistency::Defaults& defaults) {
  // The stages must already have been added, since the streams name them as their ends. The two
  // lambdas fix the source port and the stream's number, so the code below chooses just the
  // destination.
  const int n = stages.value;
  auto retentate = [&](int i, const std::string& to, const std::string& port) {
    addStream("StreamVapor", defaults.relay("RETENTATE" + std::to_string(i), retentateDescription),
              stagename(i), "reteout", to, port);
  };
  auto permeate = [&](int i, const std::string& to, const std::string& port) {
    addStream("StreamVapor", defaults.relay("PERMEATE" + std::to_string(i), permeateDescription),
              stagename(i), "permout", to, port);
  };
  const bool co = flow_ == Flow::cocurrent;
  if (co) {
    for (int i = 1; i < n; ++i) {
      retentate(i, stagename(i + 1), "retein");
      permeate(i, stagename(i + 1), "permin");
    }
  } else {
    // The end stages are handled apart because GM1's permeate and GMn's retentate are products.
    // With n = 4 this gives RETENTATE1 to GM2, then RETENTATE2 to GM3 with PERMEATE2 to GM1,
    // RETENTATE3 to GM4 with PERMEATE3 to GM2, and last PERMEATE4 to GM3. With n = 2 the loop is
    // empty and the two outer calls make the whole connection.
    retentate(1, stagename(2), "retein");
    for (int i = 2; i < n; ++i) {
      retentate(i, stagename(i + 1), "retein");
      permeate(i, stagename(i - 1), "permin");
    }
    permeate(n, stagename(n - 1), "permin");
  }
  MULTI_LOG(function, 4, 0, "Setting input streams");
  addStream("StreamVapor", defaults.relay("FEED", "Membrane main retentate feed"), "source", "out",
            stagename(1), "retein");
  // The sweep enters where the permeate side begins, which is the opposite end from the permeate
  // product chosen below.
  addStream("StreamVapor", defaults.relay("PERMEATESWEEP", "Membrane permate sweep feed"), "source",
            "out", stagename(co ? 1 : n), "permin");
  MULTI_LOG(function, 4, 0, "Setting output streams");
  retentate(n, "sink", "in");
  permeate(co ? n : 1, "sink", "in");
}

std::string MembraneMulti22::stagename(int i) const {
  ORVAN_ASSERT(i >= 1);
  ORVAN_ASSERT(i <= stages.value);
  return "GM" + std::to_string(i);
}

// Has to agree with the permeate stream that addStreams_ leads to the sink, as post reads the
// product flow under this name.
std::string MembraneMulti22::permeateProduct() const {
  return "PERMEATE" + std::to_string(flow_ == Flow::cocurrent ? stages.value : 1);
}

void MembraneMulti22::setup() {
  const std::string function = signature_("virtual void ", "setup()");
  const bool counter = flow_ == Flow::countercurrent;
  try {
    // Its lines show at every usual verbosity.
    if (counter) MULTI_LOG(function, 3, 10, "Entered for " << fullTag());
    for (int i = 1; i <= stages.value; ++i)
      Orvan::Multistage::driveStage(at(stagename(i)), {"deltaPretentate", "deltaPpermeate", "A"});
    // Co-current streams all run forward, so there is no loop to tear.
    if (!counter) return;
    MULTI_LOG(function, 4, 10, "Cutting cut streams");
    // Retentate forward and permeate backward form a loop between neighbouring stages. Cutting
    // PERMEATE2 to PERMEATEn, n - 1 streams, opens all of these loops; PERMEATE1 leaves the module
    // and needs no cut.
    for (int i = 2; i <= stages.value; ++i) {
      const std::string tag = "PERMEATE" + std::to_string(i);
      // Torn by an earlier setup: tearing again would be refused.
      if (!my_cast<Stream*>(&at(tag), function.c_str())->cutdest.value.empty()) continue;
      addCut(tag);
    }
    MULTI_LOG(function, 4, 10, "Done");
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

// Needs the "bis" copies that exist once setup has torn the permeates. Inlets are counted from 0
// here, so inlet(1) is the port called "in2" or "permin".
void MembraneMulti22::seedTornCopies_() {
  const std::string function = signature_("virtual void ", "pre(Calculatable::SolutionMode, int)");
  MULTI_LOG(function, 4, 0, "Initializing streams to be cut");
  // The sweep that reaches the module; calculated on its own, the module's own
  // sweep feed.
  Stream* sweep = isInletConnected(1) ? my_cast<Stream*>(&inlet(1), function.c_str())
                                      : my_cast<Stream*>(&at("PERMEATESWEEP"), function.c_str());
  const int n = stages.value;
  for (int i = 2; i <= n; ++i) {
    Stream* copy = my_cast<Stream*>(&at("PERMEATE" + std::to_string(i) + "bis"), function.c_str());
    *copy = *sweep;
    copy->P -= Value(static_cast<double>(i - 1)) * deltaPpermeate / static_cast<double>(n);
  }
}

void MembraneMulti22::pinAbsentComponents_() {
  const std::string function = signature_("virtual void ", "pre(Calculatable::SolutionMode, int)");
  const Stream* feed = my_cast<Stream*>(&at("FEED"), function.c_str());
  const Stream* sweep = my_cast<Stream*>(&at("PERMEATESWEEP"), function.c_str());
  for (int j = 0; j < NCOMPONENTS; ++j) {
    // The test is for exactly zero: a component with even a trace in either feed keeps its torn
    // flows as they are.
    if (feed->Tphase->flow(j).toDouble() != 0.0 || sweep->Tphase->flow(j).toDouble() != 0.0)
      continue;
    for (int i = 2; i <= stages.value; ++i) {
      Stream* copy =
          my_cast<Stream*>(&at("PERMEATE" + std::to_string(i) + "bis"), function.c_str());
      // The value only: the derivatives keep the simultaneous solution's Jacobian whole.
      copy->Tphase->flow(j).value_rw().Val() = 0.0;
    }
  }
}

void MembraneMulti22::pre(Calculatable::SolutionMode, int) {
  const std::string function = signature_("virtual void ", "pre(Calculatable::SolutionMode, int)");
  try {
    MULTI_LOG(function, 3, 0, "Entered for " << fullTag());
    const int n = stages.value;
    // Seeding comes before the pinning below, because it overwrites the torn copies with the
    // sweep's content and would undo the zeros.
    if (isPristine()) restart();
    if (flow_ == Flow::countercurrent) pinAbsentComponents_();
    // The module's own inputs, named as the user set them; the stages, which get shares
    // of them, refuse them as well and calculate nothing.
    InputCheck check(*this);
    check(A, inputcheck::nonNegative);
    for (Quantity& p : permeance) check(p, inputcheck::nonNegative);
    check(deltaPretentate, inputcheck::nonNegative);
    check(deltaPpermeate, inputcheck::nonNegative);
    // The permeate side loses deltaPpermeate over the stages; the last stage's mid-drop
    // pressure, the lowest, must stay positive. Its stage would refuse its share, but in
    // the stage's terms, and only on the pass that reaches it.
    const Stream* sweep = isInletConnected(1)
                              ? my_cast<Stream*>(&inlet(1), function.c_str())
                              : my_cast<Stream*>(&at("PERMEATESWEEP"), function.c_str());
    // The last stage in the permeate's direction has n - 1 full stage drops before it and half of
    // its own at mid-drop, together (2n - 1)/(2n) of the total. With n = 10 that is 0.95: a sweep
    // at 100000 Pa and a drop of 100000 Pa leave 5000 Pa, and the limit is 100000 * 20/19, about
    // 105263 Pa.
    const double last =
        sweep->P.toDouble() - deltaPpermeate.toDouble() * (2.0 * n - 1.0) / (2.0 * n);
    // Written as a negation so that a NaN pressure is refused too; last <= 0.0 would let it
    // through.
    if (!(last > 0.0)) {
      const std::string refusal =
          "deltaPpermeate = " + std::to_string(deltaPpermeate.toDouble()) +
          " Pa takes the last stage's permeate side to " + std::to_string(last) +
          " Pa at mid-drop: with the sweep at " + std::to_string(sweep->P.toDouble()) +
          " Pa it must lie below " +
          std::to_string(sweep->P.toDouble() * 2.0 * n / (2.0 * n - 1.0)) + " Pa";
      // pre runs before every pass, so the same inputs would produce the same text again and
      // again; the search keeps it to one entry.
      if (std::find(errors.value.begin(), errors.value.end(), refusal) == errors.value.end())
        setError(refusal);
    }
    MULTI_LOG(function, 4, 0, "Input for the flowsheet calculation");
    // Area and both pressure drops are divided so that the stages add up to the module's values.
    // Permeance is a property per area and goes over undivided.
    for (int i = 1; i <= n; ++i) {
      Object& stage = at(stagename(i));
      stage.Q("deltaPretentate") = deltaPretentate / n;
      stage.Q("deltaPpermeate") = deltaPpermeate / n;
      stage.Q("A") = A / n;
      for (int j = 0; j < NCOMPONENTS; ++j)
        stage.Q("permeance", j) = permeance[static_cast<std::size_t>(j)];
    }
    if (!estimates_ || flow_ == Flow::countercurrent) MULTI_LOG(function, 4, 0, "Done");
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

void MembraneMulti22::post(Calculatable::SolutionMode, int) {
  const std::string function = signature_("virtual void ", "post(Calculatable::SolutionMode, int)");
  try {
    MULTI_LOG(function, 3, 0, "Entered for " << fullTag());
    // The sweep is part of the permeate product, so it has to count in the divisor as well. A feed
    // of 1.0 and a sweep of 0.25 with a product of 0.5 give 0.5/1.25 = 0.4; if nothing permeated,
    // the result would be 0.25/1.25 = 0.2, not 0.
    const Value fed = Q("FEED:Tphase.ndot") + Q("PERMEATESWEEP:Tphase.ndot");
    Orvan::Multistage::overallStageCut(*this, stageCut, Q(permeateProduct() + ":Tphase.ndot"), fed);
    MULTI_LOG(function, 4, 0, "Done");
    setCalculated();
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

void MembraneMulti22::makeUserEquations(std::list<Assignment*>::iterator& it) {
  // Stages without an estimate have nothing to close, so the caller's iterator stays untouched.
  if (!estimates_) return;
  const std::string function =
      signature_("virtual void ", "makeUserEquations(std::list<Assignment*>::iterator&)");
  try {
    MULTI_LOG(function, 3, -1, " entered for " << tag());
    // The equations of the shared helper, each scaled to divide out the estimate's root
    // at 1 (Membrane22Linear::closureScale).
    for (int i = 1; i <= stages.value; ++i) {
      const std::string stage = stagename(i);
      // A stage of another class yields a null pointer here and gets the plain equation: its
      // computed stageCut as target and a scale of One.
      auto* linear = dynamic_cast<Membrane22Linear*>(&at(stage));
      makeAssignment(it, Q(stage + ".stageCutEst"),
                     linear ? linear->closureTarget() : Value(Q(stage + ".stageCut")),
                     "Equate calculated stage cut with its estimate for stage " + std::to_string(i),
                     "Q(stagename(i).append(\".stageCut\"))", i,
                     Orvan::Utility::ScalingMode::noscaling, 0.0, 1.0,
                     linear ? linear->closureScale() : One);
    }
  } catch (Error& e) {
    e.append(function.c_str());
    throw;
  }
}

void MembraneMulti22::restart() {
  if (estimates_) {
    // Solves (1 - c)^n = 0.5 for the cut c of one stage, so that equal stages together pass half
    // of the feed. For n = 2, c is 1 - 0.7071 = 0.293, and 0.7071 * 0.7071 leaves 0.5. The
    // module's stageCut plays no part, so a failed result cannot affect the start.
    const Value estimate = One - std::pow(0.5, 1.0 / stages.value);
    for (int i = 1; i <= stages.value; ++i) at(stagename(i)).Q("stageCutEst") = estimate;
  }
  if (flow_ == Flow::countercurrent) seedTornCopies_();
}

bool MembraneMulti22::restartEstimates() {
  if (!estimates_) return false;
  const double start = 1.0 - std::pow(0.5, 1.0 / stages.value);
  bool restarted = false;
  // The call must stand left of the ||. With restarted first, short-circuiting would skip
  // restartEstimate for the stages that follow the first one put back.
  for (int i = 1; i <= stages.value; ++i)
    if (auto* linear = dynamic_cast<Membrane22Linear*>(&at(stagename(i))))
      restarted = linear->restartEstimate(start) || restarted;
  return restarted;
}

int MembraneMulti22::sequential() {
  // Nothing is torn co-current, so the base class's count is kept.
  if (flow_ == Flow::cocurrent) return FlowSheet::sequential();
  // Integer division rounds the half down: 10 stages ask for 15 passes, 5 stages for 7. The count
  // grows with n because a change at GMn has to work its way back to GM1 through the torn
  // permeates.
  return stages.value + stages.value / 2;
}

/*
 * Builds a one-feed membrane module out of stages in series and runs them as one unit. The
 * constructor creates stages, mixer and streams when no store is passed; setup then hands the
 * supplied stage variables over to the module, pre splits the module's inputs among the stages
 * before a pass, and post derives the stage cut from the flows after it. The pristine state links
 * the passes: while it holds, pre also seeds the stage estimates, and restartEstimates brings it
 * back.
 */
#include "multistage/MembraneMulti12.h"

#include <cmath>

#include "multistage/StageDriving.h"
#include "orvan/units/InputCheck.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/ActiveInitializer.h"

// Statics within one source file are initialized in order of definition, so this string comes
// after anything that ActiveInitializer.h defines above it.
const std::string MembraneMulti12::type_{MembraneMulti12::typeName};

MembraneMulti12::MembraneMulti12(Orvan::Persistency::Defaults defaults, uint32_t id,
                                 Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      typeV("typeV", "the type of the membrane model", "", nullptr),
      A("A", "Membrane area", 1.0, "m2", nullptr),
      deltaPretentate("deltaPretentate", "Retentate pressure drop", 0.0, "bar", nullptr),
      Ppermeate("Ppermeate", "Pressure of permeate compartment", 1.0, "bar", nullptr),
      stageCut("stageCut", "Fraction of feed to permeate", initialStageCut_, "", nullptr),
      stages("stages", "total number of stages", 0, nullptr) {
  try {
    ORVAN_LOG(3, "Entered");
    addVariable(stages);
    stages = retrieveInteger(defaults, id, store, "stages", 1, 2147483647, 10);
    typeV = retrieveString(defaults, id, store, "typeV", "Membrane12Rtsc");
    addVariable(typeV);
    addComponentVectorVariable(permeance, "permeance", "Permeance for each component",
                               Value(1.0, "GPU"));
    // Must follow addComponentVectorVariable, which fills the vector; before that the loop would
    // have no entries to give a range.
    for (Quantity& p : permeance) p.publishRange(inputcheck::nonNegative);
    for (Quantity* q : {&A, &deltaPretentate}) q->publishRange(inputcheck::nonNegative);
    addVariable(deltaPretentate);
    deltaPretentate.setInput();
    addVariable(A);
    A.setInput();
    addVariable(stageCut);
    stageCut.setOutput();
    addVariable(Ppermeate);
    Ppermeate.setInput();
    // With a store passed, no unit or stream is added here. Without one, both checks run before
    // the first addUnit, so a refused stage count or type leaves no half-built flowsheet behind.
    if (!store) {
      const int n = stages.value;
      Orvan::Multistage::checkStages(__PRETTY_FUNCTION__, n);
      Orvan::Multistage::checkStageType(__PRETTY_FUNCTION__, typeV.value);
      ORVAN_LOG(3, "Define unit operations");
      for (int i = 1; i <= n; ++i)
        addUnit(typeV.value, defaults.relay(stagename(i), "Gas membrane unit"));
      addUnit("Mixer", defaults.relay("MIX", "Mix permeates"));
      ORVAN_LOG(3, "Define stream objects and connect");
      for (int i = 1; i <= n; ++i) {
        const std::string k = std::to_string(i);
        addStream("StreamVapor", defaults.relay("PERMEATE" + k, "Permeate from membrane"),
                  stagename(i), "permeate", "MIX", "in");
        // The last stage is left out because its retentate is the product, connected further down.
        // With n = 3 the loop makes PERMEATE1 to PERMEATE3 but only RETENTATE1 and RETENTATE2.
        if (i < n)
          addStream("StreamVapor", defaults.relay("RETENTATE" + k, "Retentate from membrane"),
                    stagename(i), "retentate", stagename(i + 1), "feed");
      }
      ORVAN_LOG(4, "Setting input streams");
      addStream("StreamVapor", defaults.relay("FEED", "Membrane feed"), "source", "out",
                stagename(1), "feed");
      ORVAN_LOG(4, "Setting output streams");
      addStream("StreamVapor", defaults.relay("PERMEATE", "Permeate from membrane"), "MIX", "out",
                "sink", "in");
      addStream("StreamVapor", defaults.relay("RETENTATE", "Retentate from membrane"), stagename(n),
                "retentate", "sink", "in");
    }
    registerSynonym("feed", "in1");
    registerSynonym("permeate", "out1");
    registerSynonym("retentate", "out2");
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

MembraneMulti12::~MembraneMulti12() = default;

std::string MembraneMulti12::stagename(int i) const {
  // The upper bound reads stages.value, so the constructor has to retrieve "stages" before it
  // names a stage.
  ORVAN_ASSERT(i >= 1);
  ORVAN_ASSERT(i <= stages.value);
  return "GM" + std::to_string(i);
}

void MembraneMulti12::setup() {
  // The listed names are the scalar inputs that pre writes into the stages; a further shared input
  // needs an entry here and an assignment there.
  for (int i = 1; i <= stages.value; ++i)
    Orvan::Multistage::driveStage(at(stagename(i)), {"deltaPretentate", "Ppermeate", "A"});
}

void MembraneMulti12::pre(Calculatable::SolutionMode, int) {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    const int n = stages.value;
    if (isPristine()) {
      const double estimate = 1.0 - std::pow(stageCut.toDouble(), 1.0 / n);
      for (int i = 1; i <= n; ++i) {
        Object& stage = at(stagename(i));
        // Stage types without an estimate are passed over, since typeV may name a model that has
        // none.
        if (stage.existsQ("stageCutEst")) stage.Q("stageCutEst") = Value(estimate);
      }
    }
    ORVAN_LOG(4, "Input for the flowsheet calculation");
    for (int i = 1; i <= n; ++i) {
      Object& stage = at(stagename(i));
      // Drop and area are shared out because the retentate crosses the stages one after another:
      // 0.5 bar and 100 m2 over 10 stages give 0.05 bar and 10 m2 each. Ppermeate goes over whole,
      // as the permeates run side by side into MIX.
      stage.Q("deltaPretentate") = deltaPretentate / n;
      stage.Q("A") = A / n;
      stage.Q("Ppermeate") = Ppermeate;
      for (int j = 0; j < NCOMPONENTS; ++j)
        stage.Q("permeance", j) = permeance[static_cast<std::size_t>(j)];
    }
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void MembraneMulti12::restartEstimates() {
  // pre seeds from stageCut, which post has overwritten with the last result, so the value must be
  // reset along with the pristine state. At 0.5 and 10 stages the estimates start at 1 - 0.5^0.1,
  // about 0.067.
  stageCut = Value(initialStageCut_);
  setPristine();
}

void MembraneMulti12::post(Calculatable::SolutionMode, int) {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    // PERMEATE without a number is the mixed product leaving MIX, not the permeate of one stage.
    Orvan::Multistage::overallStageCut(*this, stageCut, Q("PERMEATE:Tphase.ndot"),
                                       Q("FEED:Tphase.ndot"));
    ORVAN_LOG(4, "Done");
    setCalculated();
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void MembraneMulti12::makeUserEquations(std::list<Assignment*>::iterator& it) {
  try {
    ORVAN_LOG_ADJ(3, -1, " entered for " << tag());
    Orvan::Multistage::stageCutEquations(*this, it, stages.value,
                                         [this](int i) { return stagename(i); });
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

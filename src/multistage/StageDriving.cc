#include "multistage/StageDriving.h"

#include "membranes/Membrane12.h"
#include "multistage/MembraneMulti12.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/Connectivity.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Error.h"

namespace Orvan::Multistage {

void checkStages(const char* function, int n) {
  if (n > Connectivity::maxPortNumber)
    throw ErrorRunTime(function, "stages = " + std::to_string(n) + " is above the limit of " +
                                     std::to_string(Connectivity::maxPortNumber));
}

void checkStageType(const char* function, const std::string& type) {
  // An unregistered type is refused by the registry when the first stage is made.
  if (!NodeFactory::registered(type)) return;
  const std::string category = NodeFactory().typeDescriptor(type).category;
  if (category == "flowsheet")
    throw ErrorRunTime(function, "the stage type typeV = \"" + type +
                                     "\" is a flowsheet; the stages must be membrane units");
}

void driveStage(Object& stage, std::initializer_list<const char*> quantities) {
  for (const char* tag : quantities) drive(stage.Q(tag));
  for (int j = 0; j < NCOMPONENTS; ++j) drive(stage.Q("permeance", j));
}

void stageCutEquations(FlowSheet& module, std::list<Assignment*>::iterator& it, int n,
                       const std::function<std::string(int)>& stagename) {
  for (int i = 1; i <= n; ++i) {
    const std::string stage = stagename(i);
    // A one-feed stage gives the closure's form (its own root only); the others close on
    // their stage cut as it stands.
    Membrane12::Closure closure{module.Q(stage + ".stageCut"), One};
    auto* oneFeed = dynamic_cast<Membrane12*>(&module.at(stage));
    if (oneFeed) closure = oneFeed->stageCutClosure();
    using Orvan::Utility::ScalingMode;
    module.makeAssignment(
        it, module.Q(stage + ".stageCutEst"), closure.target,
        "Equate calculated stage cut with its estimate for stage " + std::to_string(i),
        "Q(stagename(i).append(\".stageCut\"))", i,
        oneFeed ? ScalingMode::log : ScalingMode::noscaling,
        oneFeed ? Membrane12::stageCutFloor : 0.0, 1.0, closure.scale);
  }
}

void calculateRestarting(FlowSheet& plant, int level) {
  plant.FlowSheet::calculate(level);
  if (plant.errors.value.empty()) return;
  bool restarted = false;
  for (Node& child : plant.children()) {
    if (auto* multi = dynamic_cast<MembraneMulti12*>(&child)) {
      multi->restartEstimates();
      restarted = true;
    } else if (auto* single = dynamic_cast<Membrane12*>(&child)) {
      single->stageCutEst = Value(Membrane12::initialStageCutEst);
      restarted = true;
    }
  }
  if (!restarted) return;
  plant.NITER.value = -1;
  plant.FlowSheet::calculate(level);
}

void overallStageCut(Model& module, Quantity& stageCut, const Value& product, const Value& fed) {
  if (fed.toDouble() == 0.0) {
    stageCut = Value(0.0);
    module.setWarning("no feed flow: stageCut set to 0");
    return;
  }
  stageCut = product / fed;
}

}  // namespace Orvan::Multistage

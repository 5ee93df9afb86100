#include "multistage/StageDriving.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "membranes/Membrane12.h"
#include "membranes/Membrane22.h"
#include "membranes/Membrane22Linear.h"
#include "membranes/MembraneShared.h"
#include "multistage/MembraneMulti12.h"
#include "multistage/MembraneMulti22.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/Connectivity.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/flowsheet/SequentialAssembly.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/phases/MassMolar.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/NumbersAsNew.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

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
  for (int i = 1; i <= n; ++i)
    stageCutEquation(module, it, stagename(i),
                     "Equate calculated stage cut with its estimate for stage " + std::to_string(i),
                     "Q(stagename(i).append(\".stageCut\"))", i);
}

void stageCutEquation(FlowSheet& sheet, std::list<Assignment*>::iterator& it,
                      const std::string& unit, const std::string& tag, const std::string& formula,
                      int index) {
  // A one-feed module gives the closure's form (its own root only); the others close on
  // their stage cut as it stands.
  Membrane12::Closure closure{sheet.Q(unit + ".stageCut"), One};
  auto* oneFeed = dynamic_cast<Membrane12*>(&sheet.at(unit));
  if (oneFeed) closure = oneFeed->stageCutClosure();
  using Orvan::Utility::ScalingMode;
  sheet.makeAssignment(it, sheet.Q(unit + ".stageCutEst"), closure.target, tag, formula, index,
                       oneFeed ? ScalingMode::log : ScalingMode::noscaling,
                       oneFeed ? Membrane12::stageCutFloor : 0.0, 1.0, closure.scale);
}

namespace {
// Whether the model or any model inside it holds an error.
bool anyError(Node& node) {
  if (auto* m = dynamic_cast<Model*>(&node); m != nullptr && !m->errors.value.empty()) return true;
  for (Node& child : node.children())
    if (anyError(child)) return true;
  return false;
}

// The first error of a membrane module or stage (of a one-feed or two-feed module family,
// at any depth, in the order of the plant's units) that is the unit's own finding: an input
// it refuses or a result it rejects, not a balance that an unfinished solve leaves open.
// The unit that holds it is returned through unit; empty without one.
std::string stageCause(Node& node, const Model*& unit) {
  for (Node& child : node.children()) {
    const auto* model = dynamic_cast<const Model*>(&child);
    const bool membrane = dynamic_cast<const Membrane12*>(&child) != nullptr ||
                          dynamic_cast<const Membrane22*>(&child) != nullptr ||
                          dynamic_cast<const MembraneMulti12*>(&child) != nullptr ||
                          dynamic_cast<const MembraneMulti22*>(&child) != nullptr;
    if (model != nullptr && membrane)
      for (const std::string& e : model->errors.value)
        if (e != "mass flow unbalance" && e != "energy flow unbalance") {
          unit = model;
          return e;
        }
    if (std::string inner = stageCause(child, unit); !inner.empty()) return inner;
  }
  return "";
}

// FlowSheet::calculate; where it ends with an error and a membrane unit holds one of its
// own, the plant's first error names that unit and its error: the solve can end there with the
// Newton solver's own complaint first or with the stage's failure alone, at figures within
// the solve's tolerance, and every caller reads one cause, the model's.
void calculateOnce_(FlowSheet& plant, int level) {
  plant.FlowSheet::calculate(level);
  if (plant.errors.value.empty()) return;
  const Model* unit = nullptr;
  const std::string cause = stageCause(plant, unit);
  if (unit == nullptr) return;
  plant.errors.value.insert(plant.errors.value.begin(),
                            "the solve ends where " + unit->fullTag() + " fails: " + cause);
}
}  // namespace

namespace {
// A stream that no unit has calculated yet starts where a new stream does: its temperature,
// the start of every flash the passes give it, at the reference temperature, and its
// composition at a new stream's equal shares (a unit gives a stream with flow its own; one
// left without flow keeps what it holds, and would publish the last calculation's). Values
// the user set stay.
void startStream_(Stream& stream) {
  if (!stream.T.input()) stream.T.value_rw().Val() = T0.toDouble();
  auto* total = dynamic_cast<Phase::MassMolar*>(stream.Tphase);
  if (total == nullptr) return;
  for (const Quantity& x : total->x)
    if (x.input()) return;
  for (Quantity& x : total->x) x.value_rw().Val() = 1.0 / static_cast<double>(total->x.size());
}

// depth: 0 for the node calculated, 1 for its children.
void startAsNew_(Node& node, int depth) {
  // The node's numbers as a new case's, without the derivatives an earlier solve left: a
  // Newton solve reads a number none of its evaluations writes (the composition a mixer
  // outlet without flow keeps, the set-points of a compressor fed nothing) with the slopes it
  // holds, in directions that now belong to other unknowns. Inside a derivative context the
  // numbers carry an enclosing solve's slopes.
  if (BaseActive::context() == 0) numbersasnew::dropDerivatives(node, false);
  // A sheet's own starts first: a torn copy it flashes at its first guess is then pristine
  // as a new plant's is.
  if (auto* own = dynamic_cast<OwnStarts*>(&node)) own->putOwnStarts();
  if (auto* model = dynamic_cast<Model*>(&node)) model->setPristine();
  if (auto* sheet = dynamic_cast<FlowSheet*>(&node)) sheet->NITER.value = -1;
  // A unit that scales a stream leaves it at "PH" for the calculations that follow: a
  // stream that starts the next one from its enthalpy lands within its flash's tolerance of
  // the new case's state, not on it, and the solve ends elsewhere (a counter-current cascade
  // recalculated unchanged: 613 numbers off by 1e-8 and an error fewer). Every stream starts
  // at a new stream's "PT" but the node's own feeds (not its torn copies, which their cut
  // mode moves to "PH"), whose mode is the user's. The torn copies start from their sheet's
  // first guesses (OwnStarts, a multi-stage module's restart).
  if (auto* stream = dynamic_cast<Stream*>(&node)) {
    const bool torn = !stream->cutsource.value.empty();
    const bool feed = depth == 1 && stream->fromTAG.value == "source" && !torn;
    if (!feed) stream->flashoption.value = "PT";
    if (!feed && !torn) startStream_(*stream);
  }
  for (Node& child : node.children()) startAsNew_(child, depth + 1);
}
}  // namespace

void startAsNew(Node& node) { startAsNew_(node, 0); }

CountersKept::CountersKept(Node& node) { collect_(node); }

CountersKept::~CountersKept() {
  for (const auto& [model, before] : counts_) model->nCalculations.increment(before);
}

void CountersKept::collect_(Node& node) {
  if (auto* model = dynamic_cast<Model*>(&node); model != nullptr && model->nCalculations.value > 0)
    counts_.emplace_back(model, static_cast<unsigned>(model->nCalculations.value));
  for (Node& child : node.children()) collect_(child);
}

namespace {
// Every membrane module among the plant's units back to its first estimates: the starts
// the modules keep of their own (a multi-stage module starts its stages, a counter-current
// one its torn permeates from the sweep). True where one was put back.
bool startModules_(FlowSheet& plant) {
  bool restarted = false;
  for (Node& child : plant.children()) {
    if (auto* multi = dynamic_cast<MembraneMulti12*>(&child)) {
      multi->restartEstimates();
      restarted = true;
    } else if (auto* multi22 = dynamic_cast<MembraneMulti22*>(&child)) {
      multi22->restart();
      restarted = true;
    } else if (auto* single = dynamic_cast<Membrane12*>(&child)) {
      single->stageCutEst = Value(Membrane12::initialStageCutEst);
      restarted = true;
    } else if (auto* linear = dynamic_cast<Membrane22Linear*>(&child)) {
      linear->stageCutEst = Value(Membrane22Linear::initialStageCutEst);
      restarted = true;
    }
  }
  return restarted;
}

// The plant's own starts (its torn recycles' first guesses, the starts of what its equations
// set) and its modules' estimates, as a new plant of its type starts from them. True where
// anything was put back.
bool putStartsBack_(FlowSheet& plant) {
  bool restarted = startModules_(plant);
  if (auto* own = dynamic_cast<OwnStarts*>(&plant)) {
    own->putOwnStarts();
    restarted = true;
  }
  return restarted;
}
}  // namespace

void calculateRestarting(FlowSheet& plant, int level, const std::function<void()>& restarting) {
  // Every calculation starts where a new case's first one does: its models as never
  // calculated (each unit takes its first starts, each solve begins with its passes), its
  // streams, torn copies and modules' estimates at a new plant's starts, each put back by
  // its own class. From the last state the same inputs end elsewhere: a counter-current
  // cascade at another of its roots (with and without capped stages), a recycle at a root a
  // new case does not reach, every figure off by more than the solve's tolerance, other
  // errors than a new case records.
  const CountersKept counters(plant);
  startAsNew(plant);
  startModules_(plant);
  calculateOnce_(plant, level);
  if (!anyError(plant)) return;
  // Once more from where the failed solve ended, with the starts put back: the solve's
  // passes continue from the streams' states that the first one reached.
  bool restarted = putStartsBack_(plant);
  if (restarting) {
    restarting();
    restarted = true;
  }
  if (restarted) {
    plant.NITER.value = -1;
    calculateOnce_(plant, level);
  }
}

void nameWholeFeed(FlowSheet& plant, const std::string& feed, const std::string& product,
                   std::initializer_list<const char*> inputs) {
  if (!anyError(plant)) return;
  const double fed = plant.Q(feed + ":Tphase.ndot").toDouble();
  const double left = plant.Q(product + ":Tphase.ndot").toDouble();
  if (!(fed > 0.0) || !(std::fabs(left) <= 1e-9 * fed)) return;
  std::string named;
  for (const char* path : inputs)
    named += (named.empty() ? "" : ", ") + std::string(path) + " = " +
             MembraneShared::shown(plant.Q(path));
  plant.setError(product + " leaves without flow from " + feed + " at " +
                 MembraneShared::shown(plant.Q(feed + ":Tphase.ndot")) +
                 ": no gas is left after the membranes at " + named);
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

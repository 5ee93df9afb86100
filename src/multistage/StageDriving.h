#pragma once
// What every multi-stage membrane module does to its stages, in one place: the
// stage variables it drives turn from inputs into outputs, the stage-cut
// estimates are closed by one flowsheet equation per stage, and the module's
// overall stage cut is a ratio of molar flows that must not divide by a zero
// feed.
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "orvan/value/Value.h"

class Assignment;
class FlowSheet;
class Model;
class Node;
class Object;
class Quantity;

namespace Orvan::Multistage {

// The number of stages of a new module, before anything is built: the option's published
// bounds allow any int, but the stages, their streams and the permeate mixer's inlets must
// fit; more than Connectivity::maxPortNumber is refused with ErrorRunTime.
void checkStages(const char* function, int n);

// The stage type of a new one-feed module: a registered type that is no flowsheet. A stage
// that is itself a multi-stage module (the presets of MembraneMulti12 included) would get
// the same option relayed and build its own stages of that type without end.
void checkStageType(const char* function, const std::string& type);

// A stage variable the module assigns before every pass: no longer an input of
// the stage (the user sets it on the module), and reported as a result.
inline void drive(Value& v) {
  v.unSetInput();
  v.setOutput();
}

// Drives the listed quantities of the stage and every element of its
// "permeance".
void driveStage(Object& stage, std::initializer_list<const char*> quantities);

// For i = 1 ... n, stagename(i).stageCutEst := stagename(i).stageCut at it,
// named "Equate calculated stage cut with its estimate for stage " + i. A one-feed
// stage gives the equation's form (Membrane12::stageCutClosure) and has its estimate
// moved on its logarithm; the others close on their stage cut as it stands.
void stageCutEquations(FlowSheet& module, std::list<Assignment*>::iterator& it, int n,
                       const std::function<std::string(int)>& stagename);

// The one equation unit.stageCutEst := unit.stageCut of the unit named unit, as
// stageCutEquations makes it, with the tag, formula and index given.
void stageCutEquation(FlowSheet& sheet, std::list<Assignment*>::iterator& it,
                      const std::string& unit, const std::string& tag, const std::string& formula,
                      int index);

// A start as new sets every model's calculation counter to 0, which picks each unit's first
// starts; the counters still count the case's calculations, so on every exit each model
// gets back what it held before, added to what the calculation in between counted.
class CountersKept {
 public:
  explicit CountersKept(Node& node);
  ~CountersKept();
  CountersKept(const CountersKept&) = delete;
  CountersKept& operator=(const CountersKept&) = delete;

 private:
  void collect_(Node& node);
  std::vector<std::pair<Model*, unsigned>> counts_;
};

// The starts a plant of its type holds of its own, constants of its type that its setup gives
// too: the first guesses of its torn recycles and the starts of the values its equations set.
// A plant that has such starts puts them back here, before each of its calculations, so that
// a calculated or restored plant starts where a new one does.
class OwnStarts {
public:
  virtual void putOwnStarts() = 0;

protected:
  ~OwnStarts() = default;
};

// The node and every model inside it back to never calculated, every flowsheet among them
// to its sequential passes before its Newton solve, each sheet with starts of its own at
// them (OwnStarts), every stream but the node's feeds at a new stream's flash mode "PT" and
// (no torn copy) at the reference temperature, the start of its flashes, and at a new
// stream's equal shares: the calculation that follows starts where a new case's
// first one does (each unit from its first starts), whatever the calculations before it
// left in the units', streams' and solves' state.
void startAsNew(Node& node);

// A plant's calculation, FlowSheet::calculate, started where a new case's first one starts:
// the plant as never calculated (startAsNew, with the plant's own starts) and every membrane
// unit among the plant's units (a single module, a MembraneMulti12 or a MembraneMulti22) at
// its first estimates; a multi-stage module starts its own stages. Nothing of a new plant is
// built or copied: each class puts back its own starts. A calculation from the last one's
// state ends elsewhere: a counter-current cascade at another of its roots, a recycle at a
// root a new case does not reach, figures off by more than the solve's tolerance. Where it
// ends with an error, once more from where that solve ended, with the estimates and the
// plant's own starts put back again. Where the plant's solve ends with an error and a
// membrane module or stage holds one of its own (an input it refuses, a result it rejects;
// not an open balance), the plant's first error names that unit and its error. A plant
// calculated before that still ends with an error takes the answer of a new case of its type
// with its inputs, where that case has one (Yelmask2010Fig2 without feed: the state that
// makes it fail is not yet found). restarting, where given, runs after those starts are set
// and before the second calculation: a plant whose start must follow its inputs (an air flow
// that burns its fuel) sets it there.
void calculateRestarting(FlowSheet& plant, int level, const std::function<void()>& restarting = {});

// Where the plant's calculation ended with an error and its product "product" leaves
// without flow (at most 1e-9 of the flow of "feed", which flows): the membranes take the
// whole feed that reaches them, or none reaches them, and no gas is left for the product's
// equations and units to work on. Recorded on the plant as an error that names each of
// "inputs" (paths of the plant: those that decide how much gas reaches and passes the
// membranes) with its value, so that the solve's own failure is not the only word on it.
void nameWholeFeed(FlowSheet& plant, const std::string& feed, const std::string& product,
                   std::initializer_list<const char*> inputs);

// stageCut := product / fed. Without feed flow nothing can permeate: stageCut
// is 0 and the module records a warning instead of dividing by zero.
void overallStageCut(Model& module, Quantity& stageCut, const Value& product, const Value& fed);

}  // namespace Orvan::Multistage

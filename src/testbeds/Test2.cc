#include "testbeds/Test2.h"

#include <algorithm>

#include "membranes/Membrane22Linear.h"
#include "multistage/MembraneMulti22.h"
#include "multistage/StageDriving.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Value.h"
#include "startup/MembraneTypes.h"
#include "testbeds/TestbedParts.h"

namespace tb = Orvan::Kernel::testbed;

const std::string Test2::type_{Test2::typeName};

Test2::Test2(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
             Persistent* parent, Persistent* root) try
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      typeT("typeT", "the type of the multi-stage membrane model", "", nullptr) {
  ORVAN_LOG(3, "Entered");
  tb::addVariables(*this, typeT, recovery, purity, defaults, id, store, "Membrane22Rtsc");
  if (store) return;
  // Another type (a flowsheet, this one itself) would be built as the unit.
  Orvan::Kernel::requireMembraneOption(__PRETTY_FUNCTION__, "MembraneType2", "typeT", typeT.value);
  ORVAN_LOG(3, "Define unit operations");
  addUnit(typeT.value, defaults.relay("GM", "Gas membrane unit"));
  ORVAN_LOG(3, "Define stream objects and connect");
  addStream("StreamVapor", defaults.relay("FEED", "Membrane main retentate feed"), "source", "out",
            "GM", "retein");
  addStream("StreamVapor", defaults.relay("PERMEATESWEEP", "Membrane permate sweep feed"), "source",
            "out", "GM", "permin");
  addStream("StreamVapor", defaults.relay("PERMEATE", "Permeate from membrane"), "GM", "permout",
            "sink", "in");
  addStream("StreamVapor", defaults.relay("RETENTATE", "Retentate from membrane"), "GM", "reteout",
            "sink", "in");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Test2::setup() try {
  ORVAN_LOG(4, "Calling FlowSheet::setup to initialize any embedded FlowSheet");
  FlowSheet::setup();
  ORVAN_LOG(4, "Setting input variables");
  tb::setModule(*this);
  ORVAN_LOG(4, "Setting output variables");
  tb::setStream(*this, "FEED", {.P = 6.5, .T = 343.15, .ndot = 0.001, .x = tb::feedGas},
                __PRETTY_FUNCTION__);
  // The sweep is pure CO2: the fractions not named stay at the 0 of the cleared composition.
  tb::setStream(*this, "PERMEATESWEEP",
                {.P = 1.2, .T = 333.15, .ndot = 0.0001, .x = {{"CH4", 0}, {"CO2", 1}, {"H2O", 0}}},
                __PRETTY_FUNCTION__);
  my_cast<Model*>(&at("PERMEATESWEEP:Tphase"), __PRETTY_FUNCTION__)->calculate(0);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Test2::post(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const Value fed = Q("FEED:Tphase.ndotcomps", i) + Q("PERMEATESWEEP:Tphase.ndotcomps", i);
    // A component neither feed carries has nothing to recover.
    recovery[i] = fed.toDouble() != 0 ? Q("RETENTATE:Tphase.ndotcomps", i) / fed : Value(0.0);
    purity[i] = Q("RETENTATE:Tphase.x", i);
    tb::checkPurity(*this, i, purity[i].toDouble());
  }
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

namespace {

// The module's own starts: all of them, or (all false) only the stage-cut estimates that
// sit at or beyond the closure's trivial roots 0 and 1. True when anything was restarted.
bool restartModule(Model& module, bool all) {
  if (auto* linear = dynamic_cast<Membrane22Linear*>(&module)) {
    if (!all) return linear->restartEstimate(0.5);
    linear->stageCutEst = Value(0.5);
    return true;
  }
  if (auto* multi = dynamic_cast<MembraneMulti22*>(&module)) {
    if (!all) return multi->restartEstimates();
    multi->restart();
    return true;
  }
  return false;
}

bool failed(const Model& sheet, const Model& module) {
  return !sheet.errors.value.empty() || !module.errors.value.empty();
}

}  // namespace

// Every calculation starts where a new case's first one does: its models as never
// calculated (the sheet's solve from its passes) and the module at its own starts. From the
// last state the same inputs end elsewhere: a failed calculation's iterates are no start,
// nor is an estimate at a root that holds whatever the inputs, and a solve from the last
// answer ends off a new case's by more than its tolerance. A solve that fails from there (a
// start near the trivial root 0 after a huge feed, torn streams of an extreme area) is tried
// once more from the state it reached, the module at its starts again, before the failure
// stands.
void Test2::calculate(int level) {
  Model& module = *my_cast<Model*>(&at("GM"), __PRETTY_FUNCTION__);
  const Orvan::Multistage::CountersKept counters(*this);
  Orvan::Multistage::startAsNew(*this);
  restartModule(module, true);
  FlowSheet::calculate(level);
  if (!failed(*this, module)) return;
  if (restartModule(module, true)) FlowSheet::calculate(level);
}

void Test2::makeUserEquations(std::list<Assignment*>::iterator& it) try {
  ORVAN_LOG_ADJ(3, -1, " entered for " << tag());
  // Of the two-feed modules only the linear-average one leaves its estimate open.
  if (auto* linear = dynamic_cast<Membrane22Linear*>(&at("GM")))
    tb::closeStageCut(*this, it, linear->closureTarget(), linear->closureScale());
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

int Test2::sequential() try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  int passes = 5;
  for (Node& child : children())
    if (auto* sheet = dynamic_cast<FlowSheet*>(&child))
      passes = std::max(passes, sheet->sequential());
  return passes;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

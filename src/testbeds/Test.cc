/*
 * Wraps one membrane unit in a small flowsheet, gives it a reference state and rates the retentate
 * it yields. The constructor registers the variables and, for a new case only, builds the unit
 * "GM" and then the three streams tied to it. setup fills in the inputs, makeUserEquations adds an
 * equation where the unit needs one, and post derives recovery and purity from the stream results.
 * The parts shared with the other testbed come from the tb functions, which reach the unit and
 * streams by these same tags, so a renamed tag must change there too.
 */
#include "testbeds/Test.h"

#include "membranes/Membrane12.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Value.h"
#include "startup/MembraneTypes.h"
#include "testbeds/TestbedParts.h"

namespace tb = Orvan::Kernel::testbed;

const std::string Test::type_{Test::typeName};

// The try covers the base and member initialisers as well, so an Error from a base constructor
// also gets this function's name appended.
Test::Test(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root) try
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      typeT("typeT", "the type of the multi-stage membrane model", "", nullptr) {
  ORVAN_LOG(3, "Entered");
  tb::addVariables(*this, typeT, recovery, purity, defaults, id, store, "Membrane12Rtsc");
  // A sheet read from a store stops here, with its variables registered but no unit or stream
  // added by this constructor.
  if (store) return;
  // Another type (a flowsheet, this one itself) would be built as the unit.
  Orvan::Kernel::requireMembraneOption(__PRETTY_FUNCTION__, "MembraneType1", "typeT", typeT.value);
  ORVAN_LOG(3, "Define unit operations");
  addUnit(typeT.value, defaults.relay("GM", "Gas membrane unit"));
  ORVAN_LOG(3, "Define stream objects and connect");
  addStream("StreamVapor", defaults.relay("FEED", "Membrane feed"), "source", "out", "GM", "feed");
  addStream("StreamVapor", defaults.relay("PERMEATE", "Permeate from membrane"), "GM", "permeate",
            "sink", "in");
  addStream("StreamVapor", defaults.relay("RETENTATE", "Retentate from membrane"), "GM",
            "retentate", "sink", "in");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Test::setup() try {
  ORVAN_LOG(4, "Calling FlowSheet::setup to initialize any embedded FlowSheet");
  // Runs first, so that the values set below are the ones that stand.
  FlowSheet::setup();
  ORVAN_LOG(4, "Setting input variables");
  tb::setModule(*this);
  // Set here and not in tb::setModule, because the two-feed testbed shares that function and takes
  // no permeate pressure as input.
  Q("GM.Ppermeate").set(1.2, "bar");
  ORVAN_LOG(4, "Setting output variables");
  tb::setStream(*this, "FEED", {.P = 6.5, .T = 333.15, .ndot = 0.001, .x = tb::feedGas},
                __PRETTY_FUNCTION__);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Test::post(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  // Feed CO2 is 0.001 * 0.34 = 0.00034 kmol/s; if 0.000085 of it leaves in the retentate, its
  // recovery is 0.25. A purity out of range is recorded without ending the loop, so the later
  // components still get their values.
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const Value& feed = Q("FEED:Tphase.ndotcomps", i);
    // A component the feed does not carry has nothing to recover.
    recovery[i] = feed.toDouble() != 0 ? Q("RETENTATE:Tphase.ndotcomps", i) / feed : Value(0.0);
    purity[i] = Q("RETENTATE:Tphase.x", i);
    tb::checkPurity(*this, i, purity[i].toDouble());
  }
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Test::makeUserEquations(std::list<Assignment*>::iterator& it) try {
  ORVAN_LOG_ADJ(3, -1, " entered for " << tag());
  // The single one-feed modules (Membrane12Rtsc, Membrane12Cstr) leave their estimate open;
  // a multi-stage module closes its own. The module gives the closure's form: one whose
  // only root is its own stage cut (Membrane12::stageCutClosure).
  if (auto* module = dynamic_cast<Membrane12*>(&at("GM"))) {
    // Target and scale come from one Closure and must be passed on as a pair. A unit that is no
    // Membrane12 makes the cast null and gets no equation here.
    const Membrane12::Closure closure = module->stageCutClosure();
    tb::closeStageCut(*this, it, closure.target, closure.scale, true);
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

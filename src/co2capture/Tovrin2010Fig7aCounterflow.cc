/*
 * Builds a once-through flowsheet, gives it its inputs and reports what the retentate keeps and
 * what the two machines consume. The constructor creates the units before the streams that join
 * them, setup writes values to these children by name, calculate solves the plant and post turns
 * the solved streams into the report. No stream returns to an earlier unit, so none is torn.
 */
#include "co2capture/Tovrin2010Fig7aCounterflow.h"

#include "casestudies/CaseStudy.h"
#include "multistage/StageDriving.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "startup/MembraneTypes.h"

namespace cs = Orvan::Kernel::casestudy;

const std::string Tovrin2010Fig7aCounterflow::type_{Tovrin2010Fig7aCounterflow::typeName};

// Model and VertexBase are virtual bases, so the most derived class must initialise them itself;
// what FlowSheet passes to them is ignored.
Tovrin2010Fig7aCounterflow::Tovrin2010Fig7aCounterflow(Orvan::Persistency::Defaults defaults,
                                                       uint32_t id, Persistency* store,
                                                       Persistent* parent, Persistent* root) try
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      typeX("typeX", "the type of the multi-stage membrane model", "", nullptr),
      powerC1("powerC1", "Blower power", 0.0, "W", nullptr),
      powerC2("powerC2", "Vacuum pump power", 0.0, "W", nullptr),
      power("power", "Total energy consumption", 0.0, "W", nullptr) {
  ORVAN_LOG(3, "Entered");
  cs::addTypeOption(*this, typeX, defaults, id, store, "MembraneMulti22RtscCounterflow");
  // recovery: the share of each feed component that the retentate product carries.
  cs::addComponentVectors(
      *this, {{&recovery, "recovery", "recovery, the retentate share"}, {&purity, "purity"}});
  cs::addQuantities(*this, {&powerC1, &powerC2, &power});
  cs::flagOutputs({&recovery, &purity}, {&powerC1, &powerC2, &power});
  // With a store the constructor ends here: typeX is not checked and no child is added by the
  // calls below.
  if (store) return;
  Orvan::Kernel::requireMembraneOption(__PRETTY_FUNCTION__, "MembraneTypeCounterFlow", "typeX",
                                       typeX.value);
  ORVAN_LOG(3, "Define unit operations");
  // These names are the path prefixes used in setup, post and calculate ("GM.A", "C1.P"), so
  // renaming a unit means changing them there too.
  cs::addUnits(*this, defaults,
               {{"GM", "Gas membrane unit", typeX.value},
                {"C1", "Blower", "Compressor"},
                {"C2", "Vacuum pump", "MultiCompressorIntercooled3"}});
  ORVAN_LOG(3, "Define stream objects and connect");
  cs::addStreams(
      *this, defaults,
      {{"FEED", "System feed", "StreamVapor", "source", "out", "C1", "in"},
       {"FEED1", "Membrane feed", "StreamVapor", "C1", "out", "GM", "retein"},
       {"PERMEATESWEEP", "Dummy permeate sweep", "StreamVapor", "source", "out", "GM", "permin"},
       {"PERMEATE", "Permeate from membrane", "StreamVapor", "GM", "permout", "C2", "in"},
       {"PERMEATE1", "Permeate", "StreamVapor", "C2", "out", "sink", "in"},
       {"PERMEATE1A", "Water condensate", "StreamLiquid", "C2", "liqout", "sink", "in"},
       {"RETENTATE", "Retentate from membrane", "StreamVapor", "GM", "reteout", "sink", "in"}});
} catch (Error& e) {
  // The bases and members are already destroyed when this handler runs, so it may touch only the
  // error.
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Tovrin2010Fig7aCounterflow::~Tovrin2010Fig7aCounterflow() = default;

// The drops are in hPa, the pressures in bar: 100 hPa are 0.1 of the 1.1 bar C1 delivers, 50 hPa
// are 0.05 of the sweep's 0.27 bar.
void Tovrin2010Fig7aCounterflow::setup() try {
  ORVAN_LOG(4, "Setting input variables");
  // Permeances by position in the kernel's component list: 0 is CO2, 3 is N2.
  cs::setInputs(*this, {{"GM.permeance", 1000, "GPU", 0},
                        {"GM.permeance", 20, "GPU", 3},
                        {"GM.A", 6800000, "m2"},
                        {"GM.deltaPpermeate", 50, "hPa"},
                        {"GM.deltaPretentate", 100, "hPa"}});
  S("C1.option") = "P";
  cs::setInputs(*this, {{"C1.P", 1.1, "bar"},
                        {"C1.theta", 0.7},
                        {"C1.etaM", 0.95},
                        {"C1.etaE", 0.98},
                        {"C2.P", 1, "bar"},
                        {"C2.T", 313.15, "K"},
                        {"C2.theta", 0.685},
                        {"C2.etaM", 0.95},
                        {"C2.etaE", 0.98}});
  ORVAN_LOG(4, "Setting output variables");
  cs::setFeed(*this, "FEED",
              {.P = 1, .T = 293.15, .ndot = 20.5139298908, .x = {{"CO2", 0.13}, {"N2", 0.87}}},
              __PRETTY_FUNCTION__);
  // The sweep brings 0.01 * 0.5 = 0.005 kmol/s CO2, against 20.51 * 0.13 = 2.67 kmol/s in FEED,
  // about 0.2 %.
  cs::setFeed(*this, "PERMEATESWEEP",
              {.P = 0.27, .T = 298.15, .ndot = 0.01, .x = {{"CO2", 0.5}, {"N2", 0.5}}},
              __PRETTY_FUNCTION__);
  cs::completeFlows(*this, "PERMEATESWEEP", __PRETTY_FUNCTION__);
  ORVAN_LOG(4, "Calling FlowSheet::setup to initialize any embedded FlowSheet");
  FlowSheet::setup();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Recovery counts what stays in the retentate, so a low CO2 value means high capture: 0.267 of
// 2.67 kmol/s left in RETENTATE gives 0.1, with 90 % removed.
void Tovrin2010Fig7aCounterflow::post(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  cs::reportComponents(*this, {"FEED", "RETENTATE"}, recovery, purity);
  cs::reportPower(*this, {{&powerC1, "C1"}, {&powerC2, "C2"}}, power);
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// A module of 10 stages asks for 10 + 5 = 15 passes; one of 2 stages would give 3 and is raised to
// 5.
int Tovrin2010Fig7aCounterflow::sequential() try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  return cs::sequentialPasses(*this);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Tovrin2010Fig7aCounterflow::calculate(int level) try {
  Orvan::Multistage::calculateRestarting(*this, level);
  // Comes after the calculation because it compares the two streams' results; the listed inputs
  // are those that set how much GM lets through.
  Orvan::Multistage::nameWholeFeed(*this, "FEED", "RETENTATE",
                                   {"GM.A", "GM.permeance[0]", "GM.permeance[3]"});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

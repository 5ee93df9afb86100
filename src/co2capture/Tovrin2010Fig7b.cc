#include "co2capture/Tovrin2010Fig7b.h"

#include "casestudies/CaseStudy.h"
#include "multistage/StageDriving.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "startup/MembraneTypes.h"

namespace cs = Orvan::Kernel::casestudy;

namespace {
// The sweep loop's first guess, on the stream named (the torn one before the tear, its copy
// at every start): 5 kmol/s, 5 % CO2, at the valve's 0.27 bar.
void guessSweep(FlowSheet& plant, const std::string& tag) {
  cs::setFeed(plant, tag, {.P = 0.27, .T = 298.15, .ndot = 5, .x = {{"CO2", 0.05}, {"N2", 0.95}}},
              __PRETTY_FUNCTION__);
  cs::completeFlows(plant, tag, __PRETTY_FUNCTION__);
}
}  // namespace

const std::string Tovrin2010Fig7b::type_{Tovrin2010Fig7b::typeName};

Tovrin2010Fig7b::Tovrin2010Fig7b(Orvan::Persistency::Defaults defaults, uint32_t id,
                                 Persistency* store, Persistent* parent, Persistent* root) try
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
  if (store) return;
  // This plant itself as its module would nest plants until the stack overflows.
  Orvan::Kernel::requireMembraneOption(__PRETTY_FUNCTION__, "MembraneTypeCounterFlow", "typeX",
                                       typeX.value);
  ORVAN_LOG(3, "Define unit operations");
  cs::addUnits(*this, defaults,
               {{"GM", "Gas membrane unit", typeX.value},
                {"C1", "Blower", "MultiCompressorIntercooled3"},
                {"C2", "Vacuum pump", "MultiCompressorIntercooled3"},
                {"TEE", "Stream Divider", "Divider", {{"nOutlets", 2}}},
                {"V", "Pressure reduction valve", "FlashDrum"}});
  ORVAN_LOG(3, "Define stream objects and connect");
  // On each train the gas is attached before the condensate: "out" is its first outlet.
  cs::addStreams(
      *this, defaults,
      {{"FEED", "System feed", "StreamVapor", "source", "out", "C1", "in"},
       {"FEED1", "Membrane feed", "StreamVapor", "C1", "out", "GM", "retein"},
       {"FEED1A", "Water condensate", "StreamLiquid", "C1", "liqout", "sink", "in"},
       {"PERMEATE", "Permeate from membrane", "StreamVapor", "GM", "permout", "C2", "in"},
       {"PERMEATE1", "Permeate", "StreamVapor", "C2", "out", "sink", "in"},
       {"PERMEATE1A", "Water condensate", "StreamLiquid", "C2", "liqout", "sink", "in"},
       {"RETENTATE", "Retentate discharge", "StreamVapor", "GM", "reteout", "TEE", "in"},
       {"PERMEATESWEEP", "Pressurized permeate sweep", "StreamVapor", "TEE", "out1", "V", "in"},
       {"PERMEATESWEEP1", "Permeate sweep to membrane", "StreamVapor", "V", "out", "GM", "permin"},
       {"RETENTATE1", "Retentate from membrane", "StreamVapor", "TEE", "out2", "sink", "in"}});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Tovrin2010Fig7b::~Tovrin2010Fig7b() = default;

void Tovrin2010Fig7b::setup() try {
  ORVAN_LOG(4, "Setting input variables");
  // Permeances by position in the kernel's component list: 0 is CO2, 3 is N2.
  cs::setInputs(*this, {{"GM.permeance", 1000, "GPU", 0},
                        {"GM.permeance", 20, "GPU", 3},
                        {"GM.deltaPpermeate", 50, "hPa"},
                        {"GM.deltaPretentate", 100, "hPa"},
                        {"GM.A", 4300000, "m2"},
                        {"C1.P", 1.1, "bar"},
                        {"C1.T", 313.15, "K"},
                        {"C1.theta", 0.73},
                        {"C1.etaM", 0.95},
                        {"C1.etaE", 0.98},
                        {"C2.P", 1, "bar"},
                        {"C2.T", 313.15, "K"},
                        {"C2.theta", 0.685},
                        {"C2.etaM", 0.95},
                        {"C2.etaE", 0.98},
                        // The divider's last outlet takes what the others leave: 0.92.
                        {"TEE.outSplit", 0.08, "", 0}});
  // The valve: a flash to 0.27 bar with no heat exchanged.
  S("V.option") = "PH";
  cs::setInputs(*this, {{"V.P", 0.27, "bar"}, {"V.duty", 0, "W"}});
  ORVAN_LOG(4, "Setting output variables");
  cs::setFeed(*this, "FEED",
              {.P = 1, .T = 293.15, .ndot = 20.5139298908, .x = {{"CO2", 0.13}, {"N2", 0.87}}},
              __PRETTY_FUNCTION__);
  ORVAN_LOG(4, "Initializing cut streams");
  guessSweep(*this, "PERMEATESWEEP1");
  ORVAN_LOG(4, "Defining cut streams");
  addCut("PERMEATESWEEP1");
  ORVAN_LOG(4, "Calling FlowSheet::setup to initialize any embedded FlowSheet");
  FlowSheet::setup();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Tovrin2010Fig7b::putOwnStarts() try {
  cs::putOwnStarts(*this, {{"PERMEATESWEEP1", guessSweep}}, {}, __PRETTY_FUNCTION__);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Tovrin2010Fig7b::post(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  // The whole retentate, the returned sweep share included; RETENTATE1 has its fractions.
  cs::reportComponents(*this, {"FEED", "RETENTATE"}, recovery, purity);
  cs::reportPower(*this, {{&powerC1, "C1"}, {&powerC2, "C2"}}, power);
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

int Tovrin2010Fig7b::sequential() try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  return cs::sequentialPasses(*this);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Tovrin2010Fig7b::calculate(int level) try {
  // The plant's own inputs, each one outside its range named; nothing is calculated then.
  resetErrors();
  InputCheck check(*this);
  // The divider's share to the sweep.
  check("TEE.outSplit[0]", Q("TEE.outSplit", 0), inputcheck::fraction);
  if (!check.ok()) return;
  Orvan::Multistage::calculateRestarting(*this, level);
  Orvan::Multistage::nameWholeFeed(*this, "FEED", "RETENTATE",
                                   {"GM.A", "GM.permeance[0]", "GM.permeance[3]"});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

#include "biogas/Pelgo2010Fig6b.h"

#include "casestudies/CaseStudy.h"
#include "multistage/StageDriving.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Value.h"

namespace cs = Orvan::Kernel::casestudy;

namespace {
// k2 as a new plant holds it, and the areas, which are only a start: the user equations
// share A among the modules.
constexpr double k2Start = 0.21;
const std::vector<cs::Input> areaStarts = {{"MODULE1.A", 921.9300000000001, "m2"},
                                           {"MODULE2.A", 245.07, "m2"}};
}  // namespace

const std::string Pelgo2010Fig6b::type_{Pelgo2010Fig6b::typeName};

Pelgo2010Fig6b::Pelgo2010Fig6b(Orvan::Persistency::Defaults defaults, uint32_t id,
                               Persistency* store, Persistent* parent, Persistent* root) try
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      A("A", "Total area", 1167.0, "m2", nullptr),
      k1("k1", "Fraction of total area to module I", 0.79, "", nullptr),
      powerC1("powerC1", "Blower power", 0.0, "W", nullptr),
      powerC2("powerC2", "Vacuum pump power", 0.0, "W", nullptr),
      power("power", "Total energy consumption", 0.0, "W", nullptr),
      k2("k2", "Fraction of total area to module II", k2Start, "", nullptr) {
  ORVAN_LOG(3, "Entered");
  // recovery: the share of each feed component that the retentate product carries.
  cs::addComponentVectors(
      *this, {{&recovery, "recovery", "recovery, the retentate share"}, {&purity, "purity"}});
  cs::addQuantities(*this, {&powerC1, &powerC2, &power, &A, &k1, &k2});
  cs::flagOutputs({&recovery, &purity}, {&powerC1, &powerC2, &power});
  if (store) return;
  ORVAN_LOG(3, "Define unit operations");
  cs::addUnits(*this, defaults,
               {{"MODULE1", "Gas membrane unit 1", "MembraneMulti12<Membrane12Cstr>"},
                {"MODULE2", "Gas membrane unit 2", "MembraneMulti12<Membrane12Cstr>"},
                {"C1", "Compressor 1", "MultiCompressorIntercooled3"},
                {"C2", "Compressor 2", "MultiCompressorIntercooled3"},
                {"MIX", "Retentate mixer", "Mixer"}});
  ORVAN_LOG(3, "Define stream objects and connect");
  // MIX takes RETENTATE1 then RETENTATE2: a plain "in" is the next free inlet.
  cs::addStreams(
      *this, defaults,
      {{"FEED", "System feed", "StreamVapor", "source", "out", "C1", "in"},
       {"FEED1", "Membrane 1 feed", "StreamVapor", "C1", "gasout", "MODULE1", "feed"},
       {"FEED1A", "Dummy water condensate", "StreamLiquid", "C1", "liqout", "sink", "in"},
       {"PERMEATE1", "Permeate from membrane 1", "StreamVapor", "MODULE1", "permeate", "C2", "in"},
       {"RETENTATE1", "Retentate from membrane 1", "StreamVapor", "MODULE1", "retentate", "MIX",
        "in"},
       {"FEED2", "Membrane 2 feed", "StreamVapor", "C2", "gasout", "MODULE2", "feed"},
       {"FEED2A", "Dummy water condensate", "StreamLiquid", "C2", "liqout", "sink", "in"},
       {"PERMEATE2", "Permeate from membrane 2", "StreamVapor", "MODULE2", "permeate", "sink",
        "in"},
       {"RETENTATE2", "Retentate from membrane 2", "StreamVapor", "MODULE2", "retentate", "MIX",
        "in"},
       {"RETENTATES", "Total retentate from membranes 1 and 2", "StreamVapor", "MIX", "out", "sink",
        "in"}});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Pelgo2010Fig6b::~Pelgo2010Fig6b() = default;

void Pelgo2010Fig6b::setup() try {
  ORVAN_LOG(4, "Calling FlowSheet::setup to initialize any embedded FlowSheet");
  FlowSheet::setup();
  A.set(1167, "m2");
  k1.set(0.79, "");
  k2.setOutput();
  ORVAN_LOG(4, "Setting input variables");
  // Permeances by position in the kernel's component list: 0 CO2, 1 CH4, 2 H2O, 3 N2; O2
  // keeps the module's own. CH4's is CO2's over a selectivity of 30.
  cs::setInputs(*this, areaStarts);
  cs::setInputs(*this, {{"MODULE1.permeance", 100, "GPU", 0},
                        {"MODULE1.permeance", 100.0 / 30.0, "GPU", 1},
                        {"MODULE1.permeance", 150, "GPU", 2},
                        {"MODULE1.permeance", 2, "GPU", 3},
                        {"MODULE1.Ppermeate", 1, "bar"},
                        {"MODULE2.permeance", 100, "GPU", 0},
                        {"MODULE2.permeance", 100.0 / 30.0, "GPU", 1},
                        {"MODULE2.permeance", 150, "GPU", 2},
                        {"MODULE2.permeance", 2, "GPU", 3},
                        {"MODULE2.Ppermeate", 1, "bar"},
                        {"C1.P", 20, "bar"},
                        {"C1.T", 313.15, "K"},
                        {"C1.theta", 0.75},
                        {"C1.etaM", 0.95},
                        {"C1.etaE", 0.98},
                        {"C2.P", 20, "bar"},
                        {"C2.T", 313.15, "K"},
                        {"C2.theta", 0.75},
                        {"C2.etaM", 0.95},
                        {"C2.etaE", 0.98}});
  ORVAN_LOG(4, "Setting output variables");
  cs::setFeed(*this, "FEED",
              {.P = 1.2,
               .T = 313.15,
               .ndot = 0.012231096146668308,
               .x = {{"CH4", 0.65}, {"CO2", 0.35}, {"H2O", 0}}},
              __PRETTY_FUNCTION__);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Where a calculation from the last state fails (a C1.P of 1.5 bar and back to 20, a pure
// CO2 feed and back), once more from the modules' first estimates.
void Pelgo2010Fig6b::putOwnStarts() try {
  cs::putStarts(*this, {{"k2", k2Start}});
  cs::putStarts(*this, areaStarts);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Pelgo2010Fig6b::calculate(int level) try {
  // The plant's own inputs, each one outside its range named; nothing is calculated then.
  resetErrors();
  InputCheck check(*this);
  check(A, inputcheck::nonNegative);
  check(k1, inputcheck::fraction);
  if (!check.ok()) return;
  Orvan::Multistage::calculateRestarting(*this, level);
  Orvan::Multistage::nameWholeFeed(*this, "FEED", "RETENTATES", {"A", "k1"});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Pelgo2010Fig6b::post(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  cs::reportComponents(*this, {"FEED", "RETENTATES"}, recovery, purity);
  cs::reportPower(*this, {{&powerC1, "C1"}, {&powerC2, "C2"}}, power);
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Pelgo2010Fig6b::makeUserEquations(std::list<Assignment*>::iterator& it) try {
  ORVAN_LOG_ADJ(3, -1, "Entered for " << tag());
  // Tagged by the text k1 is described with: what the published case names it.
  // A share of 1, areas of the total A.
  const double total = A.toDouble();
  cs::equate(*this, it, k2, One - k1, "Fraction of total area to module I", "One - k1", 1.0);
  cs::equate(*this, it, Q("MODULE1.A"), k1 * A, "Area of module I", "k1 * A", total);
  cs::equate(*this, it, Q("MODULE2.A"), k2 * A, "Area of module II", "k2 * A", total);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

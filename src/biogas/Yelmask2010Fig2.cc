#include "biogas/Yelmask2010Fig2.h"

#include <cmath>
#include <limits>

#include "casestudies/CaseStudy.h"
#include "membranes/Membrane12.h"
#include "multistage/StageDriving.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Value.h"
#include "startup/MembraneTypes.h"

namespace cs = Orvan::Kernel::casestudy;

namespace {
// Areas and CH4 permeances are only a start: the user equations give them.
const std::vector<cs::Input> equationStarts = {{"GMA.permeance", 100.0 / 35.0, "GPU", 1},
                                               {"GMA.A", 560, "m2"},
                                               {"GMB.permeance", 100.0 / 35.0, "GPU", 1},
                                               {"GMB.A", 2240, "m2"}};

// The recycle's first guess, 5 kmol/h mostly CO2, given in its own unit, on the stream named
// (PERMB before the tear, its copy at every start).
void guessRecycle(FlowSheet& plant, const std::string& tag) {
  cs::setFeed(plant, tag, {.P = 1, .T = 298.15, .ndot = 0, .x = {{"CO2", 0.9}, {"CH4", 0.1}}},
              __PRETTY_FUNCTION__);
  plant.Q(tag + ":Tphase.ndot").set(5, "kmol/h");
  cs::completeFlows(plant, tag, __PRETTY_FUNCTION__);
}
}  // namespace

const std::string Yelmask2010Fig2::type_{Yelmask2010Fig2::typeName};

Yelmask2010Fig2::Yelmask2010Fig2(Orvan::Persistency::Defaults defaults, uint32_t id,
                                 Persistency* store, Persistent* parent, Persistent* root) try
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      typeX("typeX", "the type of the multi-stage membrane model", "", nullptr),
      A("A", "Total area", 2800.0, "m2", nullptr),
      areaRatio("areaRatio", "Ratio of A2 by A1", 4.0, "", nullptr),
      alfa("alfa", "Selectivity", 35.0, "", nullptr),
      power("power", "Energy consumption", 0.0, "W", nullptr),
      specificPower("specificPower", "Specific compressor power", 0.0, "J/kmol", nullptr) {
  ORVAN_LOG(3, "Entered");
  cs::addTypeOption(*this, typeX, defaults, id, store, "MembraneMulti12<Membrane12Rtsc>");
  // recovery: the share of each feed component that the retentate product carries.
  cs::addComponentVectors(
      *this, {{&recovery, "recovery", "recovery, the retentate share"}, {&purity, "purity"}});
  cs::addQuantities(*this, {&power, &specificPower, &A, &areaRatio, &alfa});
  cs::flagOutputs({&recovery, &purity}, {&power, &specificPower});
  if (store) return;
  // This plant itself as its module would nest plants until the stack overflows.
  Orvan::Kernel::requireMembraneOption(__PRETTY_FUNCTION__, "MembraneType1", "typeX", typeX.value);
  ORVAN_LOG(3, "Define unit operations");
  cs::addUnits(*this, defaults,
               {{"GMA", "Gas membrane unit A", typeX.value},
                {"GMB", "Gas membrane unit B", typeX.value},
                {"COMPR", "Compressor", "MultiCompressorIntercooled2"},
                {"MIX", "Mixer", "Mixer"}});
  ORVAN_LOG(3, "Define stream objects and connect");
  // MIX takes FEED then PERMB: a plain "in" is the next free inlet.
  cs::addStreams(
      *this, defaults,
      {{"FEED", "System feed", "StreamVapor", "source", "out", "MIX", "in"},
       {"LOWP", "Combined feed", "StreamVapor", "MIX", "out", "COMPR", "in"},
       {"HIGHP", "Combined feed pressurized", "StreamVapor", "COMPR", "gasout", "GMA", "feed"},
       {"HIGHPLIQ", "Condensate", "StreamLiquid", "COMPR", "liqout", "sink", "in"},
       {"PERMA", "Permeate from GMA", "StreamVapor", "GMA", "permeate", "sink", "in"},
       {"RETEA", "Retentate from GMA", "StreamVapor", "GMA", "retentate", "GMB", "feed"},
       {"PERMB", "Permeate from GMB", "StreamVapor", "GMB", "permeate", "MIX", "in"},
       {"RETEB", "Retentate from GMB", "StreamVapor", "GMB", "retentate", "sink", "in"}});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Yelmask2010Fig2::~Yelmask2010Fig2() = default;

void Yelmask2010Fig2::setup() try {
  ORVAN_LOG(4, "Setting input variables");
  A.set(2800, "m2");
  areaRatio.set(4, "");
  alfa.set(35, "");
  // Permeances by position in the kernel's component list: 0 CO2, 1 CH4 (CO2's over alfa).
  cs::setInputs(*this, equationStarts);
  cs::setInputs(*this, {{"GMA.permeance", 100, "GPU", 0},
                        {"GMB.permeance", 100, "GPU", 0},
                        {"COMPR.P", 10, "bar"},
                        {"COMPR.T", 313.15, "K"},
                        {"COMPR.theta", 0.8},
                        {"COMPR.etaM", 0.9},
                        {"COMPR.etaE", 1}});
  cs::setFeed(
      *this, "FEED",
      {.P = 1, .T = 298.15, .ndot = 0.012231096146668308, .x = {{"CO2", 0.4}, {"CH4", 0.6}}},
      __PRETTY_FUNCTION__);
  ORVAN_LOG(4, "Initializing cut streams");
  guessRecycle(*this, "PERMB");
  ORVAN_LOG(4, "Defining cut streams");
  addCut("PERMB");
  ORVAN_LOG(4, "Calling FlowSheet::setup to initialize any embedded FlowSheet");
  FlowSheet::setup();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Yelmask2010Fig2::post(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  cs::reportComponents(*this, {"FEED", "RETEB"}, recovery, purity);
  cs::reportPower(*this, {{&power, "COMPR"}}, power);
  // W over kmol/s: J/kmol. A RETEB without flow has no power per product: NaN, as the
  // report's shares of nothing, not the IEEE quotient's inf.
  const Value& product = Q("RETEB:Tphase.ndot");
  specificPower = std::fabs(product.toDouble()) > Stream::minFlow_
                      ? power / product
                      : Value(std::numeric_limits<double>::quiet_NaN(), "J/kmol");
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Yelmask2010Fig2::makeUserEquations(std::list<Assignment*>::iterator& it) try {
  ORVAN_LOG_ADJ(3, -1, "Entered for " << tag());
  // Areas of the total A.
  const double total = A.toDouble();
  cs::equate(*this, it, Q("GMA.A"), A / (One + areaRatio), "Area of module A",
             "A / (One + areaRatio)", total);
  cs::equate(*this, it, Q("GMB.A"), areaRatio * A / (One + areaRatio), "Area of module B",
             "areaRatio * A / (One + areaRatio)", total);
  // The methane permeances on the scale of the CO2 permeance they follow.
  cs::equate(*this, it, Q("GMA.permeance", 1), Q("GMA.permeance", 0) / alfa,
             "Methane selectivity for module A", "Q(\"GMA.permeance\", 0) / alfa",
             Q("GMA.permeance", 0).toDouble());
  cs::equate(*this, it, Q("GMB.permeance", 1), Q("GMB.permeance", 0) / alfa,
             "Methane selectivity for module B", "Q(\"GMB.permeance\", 0) / alfa",
             Q("GMB.permeance", 0).toDouble());
  // A single one-feed module splits at its stage-cut estimate, which nothing else closes:
  // closed in the form the module gives (its own root only, the estimate moved on its
  // logarithm); a multi-stage module closes its stages' own.
  for (const char* module : {"GMA", "GMB"}) {
    if (!dynamic_cast<Membrane12*>(&at(module))) continue;
    const std::string path = std::string(module) + ".stageCut";
    Orvan::Multistage::stageCutEquation(*this, it, module,
                                        "Equate calculated stage cut with its estimate",
                                        "Q(\"" + path + "\")", 0);
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

int Yelmask2010Fig2::sequential() try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  return cs::sequentialPasses(*this);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Yelmask2010Fig2::putOwnStarts() try {
  cs::putOwnStarts(*this, {{"PERMB", guessRecycle}}, equationStarts, __PRETTY_FUNCTION__);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Yelmask2010Fig2::go(Calculatable::SolutionMode mode, int level) try {
  FlowSheet::go(mode, level);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Yelmask2010Fig2::calculate(int level) try {
  // The plant's own inputs, each one outside its range named; nothing is calculated then.
  resetErrors();
  InputCheck check(*this);
  check(A, inputcheck::nonNegative);
  check(areaRatio, inputcheck::nonNegative);
  check(alfa, inputcheck::positive);
  if (!check.ok()) return;
  Orvan::Multistage::calculateRestarting(*this, level);
  Orvan::Multistage::nameWholeFeed(*this, "FEED", "RETEB", {"A", "alfa", "areaRatio"});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

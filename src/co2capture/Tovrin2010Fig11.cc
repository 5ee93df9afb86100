#include "co2capture/Tovrin2010Fig11.h"

#include "casestudies/CaseStudy.h"
#include "multistage/StageDriving.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Value.h"

namespace cs = Orvan::Kernel::casestudy;

namespace {
// The condenser's liquid is a water condensate in which CO2 is a Henry's-law solute: its
// vapour keeps whatever CO2 that law leaves, also where CO2's partial pressure lies above
// CO2's own vapour pressure and pure CO2 would condense. The model stays; the plant says
// where its vapour is outside it.
void warnSupersaturatedVapour(FlowSheet& plant, const char* function) {
  if (!components.exists("CO2")) return;
  const int co2 = components.lookup("CO2");
  const Stream* vapour = my_cast<Stream*>(&plant.at("S08"), function);
  const double T = vapour->T.toDouble();
  const ComponentGeneric& c = *components[co2];
  // Above its critical temperature CO2 has no vapour pressure to condense at.
  if (!(vapour->Tphase->totalFlow().toDouble() > 0.0) || !(T < c.Tc().toDouble())) return;
  const double partial = vapour->Tphase->frac(co2).toDouble() * vapour->P.toDouble();
  const double saturation = c.psat(vapour->T, nullptr, nullptr).toDouble();
  if (partial > saturation)
    plant.setWarning("COND: the CO2 partial pressure of its vapour S08, " +
                     std::to_string(partial / 1e5) + " bar, lies above CO2's vapour pressure " +
                     std::to_string(saturation / 1e5) + " bar at " + std::to_string(T) +
                     " K: pure CO2 would condense, which the condenser's model (CO2 a solute "
                     "of the water condensate) does not take");
}

// k1 as a new plant holds it: the share modules II and III leave at their defaults.
constexpr double k1Start = 1.0 - 0.65 - 1.0 / 3000.0;

// The module areas are only starting values: the user equations share A among them.
constexpr double areaStarts[] = {1050000, 1950000, 1000};

// The recycles' first guesses, on the stream named (the torn one before the tear, its copy
// at every start).
void guessS04(FlowSheet& plant, const std::string& tag) {
  cs::setFeed(plant, tag, {.P = 0.245, .T = 298.15, .ndot = 1, .x = {{"CO2", 0.25}, {"N2", 0.75}}},
              __PRETTY_FUNCTION__);
}
void guessS09(FlowSheet& plant, const std::string& tag) {
  cs::setFeed(plant, tag, {.P = 1.1, .T = 298.15, .ndot = 1, .x = {{"CO2", 0.05}, {"N2", 0.95}}},
              __PRETTY_FUNCTION__);
}
}  // namespace

const std::string Tovrin2010Fig11::type_{Tovrin2010Fig11::typeName};

Tovrin2010Fig11::Tovrin2010Fig11(Orvan::Persistency::Defaults defaults, uint32_t id,
                                 Persistency* store, Persistent* parent, Persistent* root) try
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      A("A", "Total area", 3000000.0, "m2", nullptr),
      k2("k2", "Fraction of total area to module II", 0.65, "", nullptr),
      k3("k3", "Fraction of total area to module III", 1.0 / 3000.0, "", nullptr),
      power("power", "Total energy consumption for compression", 0.0, "W", nullptr),
      k1("k1", "Fraction of total area to module I", k1Start, "", nullptr) {
  ORVAN_LOG(3, "Entered");
  // recovery: the share of each feed component that the plant captures, not vented with S05.
  cs::addComponentVectors(
      *this, {{&recovery, "recovery", "recovery, the captured share"}, {&purity, "purity"}});
  cs::addQuantities(*this, {&power, &A, &k1, &k2, &k3});
  cs::flagOutputs({&recovery, &purity}, {&power});
  if (store) return;
  ORVAN_LOG(3, "Define unit operations");
  cs::addUnits(*this, defaults,
               {{"GM1", "Gas membrane unit 1", "MembraneMulti12<Membrane12Cstr>"},
                {"GM2", "Gas membrane unit 2", "MembraneMulti12<Membrane12Cstr>"},
                {"GM3", "Gas membrane unit 3", "MembraneMulti12<Membrane12Cstr>"},
                {"C1", "Compressor", "MultiCompressorIntercooled3"},
                {"MIX", "Feed mixer", "Mixer"},
                {"C2", "Vacuum pump", "MultiCompressorIntercooled3"},
                {"C3", "Vacuum pump", "MultiCompressorIntercooled3"},
                {"C4", "Compressor", "Compressor"},
                {"COND", "CO2 condenser", "FlashDegasser<StreamIdealLiquidVapor>"}});
  ORVAN_LOG(3, "Define stream objects and connect");
  // MIX takes S01 then S04A, C4 takes S06 then S09: a plain "in" is the next free inlet.
  cs::addStreams(
      *this, defaults,
      {{"S01", "System feed", "StreamVapor", "source", "out", "MIX", "in"},
       {"S04A", "Compressed recycle to GM1", "StreamVapor", "C2", "gasout", "MIX", "in"},
       {"S04B", "Water condendate", "StreamLiquid", "C2", "liqout", "sink", "in"},
       {"S01A", "Membrane feed to GM1", "StreamVapor", "C1", "gasout", "GM1", "feed"},
       {"S01B", "Water condensate", "StreamLiquid", "C1", "liqout", "sink", "in"},
       {"S01C", "Total feed to GM1", "StreamVapor", "MIX", "out", "C1", "in"},
       {"S02", "Permeate from membrane 1", "StreamVapor", "GM1", "permeate", "C3", "in"},
       {"S03", "Retentate from membrane 1 and membrane feed to GM2", "StreamVapor", "GM1",
        "retentate", "GM2", "feed"},
       {"S04", "Permeate from membrane 2", "StreamVapor", "GM2", "permeate", "C2", "in"},
       {"S05", "Retentate from membrane 2", "StreamVapor", "GM2", "retentate", "sink", "in"},
       {"S06", "Dry compressed permeate from membrane 1", "StreamVapor", "C3", "gasout", "C4",
        "in"},
       {"S06A", "Water condensate", "StreamLiquid", "C3", "liqout", "sink", "in"},
       {"S06B", "Recompressed permeate", "StreamIdealLiquidVapor", "C4", "out", "COND", "in"},
       {"S08", "Membrane feed to GM3", "StreamVapor", "COND", "vapor", "GM3", "feed"},
       {"S07", "Water condensate", "StreamLiquid", "COND", "condensate", "sink", "in"},
       {"S09", "Permeate from membrane 3", "StreamVapor", "GM3", "permeate", "C4", "in"},
       {"S10", "Retentate from membrane 3", "StreamVapor", "GM3", "retentate", "sink", "in"}});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Tovrin2010Fig11::~Tovrin2010Fig11() = default;

void Tovrin2010Fig11::setup() try {
  ORVAN_LOG(4, "Calling FlowSheet::setup to initialize any embedded FlowSheet");
  FlowSheet::setup();
  ORVAN_LOG(4, "Setting input variables");
  A.set(3000000, "m2");
  k1.setOutput();
  k2.set(0.65, "");
  k3.set(1.0 / 3000.0, "");
  // Permeances by position in the kernel's component list: 0 is CO2, 2 H2O, 3 N2.
  cs::setInputs(*this, {{"GM1.A", areaStarts[0], "m2"},
                        {"GM2.A", areaStarts[1], "m2"},
                        {"GM3.A", areaStarts[2], "m2"}});
  cs::setInputs(*this, {{"GM1.permeance", 1000, "GPU", 0},
                        {"GM1.permeance", 7000, "GPU", 2},
                        {"GM1.permeance", 20, "GPU", 3},
                        {"GM1.Ppermeate", 0.245, "bar"},
                        {"GM1.deltaPretentate", 100, "hPa"},
                        {"GM2.permeance", 1000, "GPU", 0},
                        {"GM2.permeance", 7000, "GPU", 2},
                        {"GM2.permeance", 20, "GPU", 3},
                        {"GM2.Ppermeate", 0.245, "bar"},
                        {"GM2.deltaPretentate", 100, "hPa"},
                        {"GM3.permeance", 1000, "GPU", 0},
                        {"GM3.permeance", 7000, "GPU", 2},
                        {"GM3.permeance", 20, "GPU", 3},
                        {"GM3.Ppermeate", 25, "bar"},
                        {"GM3.deltaPretentate", 100, "hPa"},
                        {"C1.P", 2.2, "bar"},
                        {"C1.T", 313.15, "K"},
                        {"C1.theta", 0.8},
                        {"C1.etaM", 0.95},
                        {"C1.etaE", 0.98},
                        {"C2.P", 1, "bar"},
                        {"C2.T", 313.15, "K"},
                        {"C2.theta", 0.8},
                        {"C2.etaM", 0.95},
                        {"C2.etaE", 0.98},
                        {"C3.P", 25, "bar"},
                        {"C3.T", 313.15, "K"},
                        {"C3.theta", 0.8},
                        {"C3.etaM", 0.95},
                        {"C3.etaE", 0.98}});
  S("C4.option") = "P";
  cs::setInputs(*this,
                {{"C4.P", 50, "bar"}, {"C4.theta", 0.85}, {"C4.etaM", 0.95}, {"C4.etaE", 0.98}});
  // The condenser at -20 C without pressure drop.
  S("COND.option") = "DT";
  cs::setInputs(*this, {{"COND.deltaP", 0, "bar"}, {"COND.T", 273.15 - 20, "K"}});
  ORVAN_LOG(4, "Setting output variables");
  cs::setFeed(*this, "S01",
              {.P = 1,
               .T = 298.15,
               .ndot = 20.5139298908,
               .x = {{"CO2", 0.116}, {"H2O", 0.11}, {"N2", 0.774}}},
              __PRETTY_FUNCTION__);
  ORVAN_LOG(4, "Initializing cut streams");
  guessS04(*this, "S04");
  guessS09(*this, "S09");
  ORVAN_LOG(4, "Defining cut streams");
  addCut("S04");
  addCut("S09");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Tovrin2010Fig11::putOwnStarts() try {
  cs::putOwnStarts(*this, {{"S04", guessS04}, {"S09", guessS09}},
                   {{"k1", k1Start},
                    {"GM1.A", areaStarts[0], "m2"},
                    {"GM2.A", areaStarts[1], "m2"},
                    {"GM3.A", areaStarts[2], "m2"}},
                   __PRETTY_FUNCTION__);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Tovrin2010Fig11::post(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  // What the plant captures: the share of each feed component that S05 does not carry out.
  cs::reportComponents(*this, {"S01", "S05", true}, recovery, purity);
  const Value& c4 = Q("C4.We");
  const Value& c3 = Q("C3.We");
  const Value& c2 = Q("C2.We");
  const Value& c1 = Q("C1.We");
  power = ((c1 + c2) + c3) + c4;
  warnSupersaturatedVapour(*this, __PRETTY_FUNCTION__);
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Tovrin2010Fig11::makeUserEquations(std::list<Assignment*>::iterator& it) try {
  ORVAN_LOG_ADJ(3, -1, "Entered for " << tag());
  // Shares of 1, areas of the total A.
  const double total = A.toDouble();
  cs::equate(*this, it, k1, One - k2 - k3, "Fraction of total area to module I", "One - k2 - k3",
             1.0);
  cs::equate(*this, it, Q("GM1.A"), k1 * A, "Area of module I", "k1 * A", total);
  cs::equate(*this, it, Q("GM2.A"), k2 * A, "Area of module II", "k2 * A", total);
  cs::equate(*this, it, Q("GM3.A"), k3 * A, "Area of module III", "k3 * A", total);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Tovrin2010Fig11::calculate(int level) try {
  // The plant's own inputs, each one outside its range named; nothing is calculated then.
  resetErrors();
  InputCheck check(*this);
  // Shares of the total area: module I takes what modules II and III leave, none of them
  // less than nothing.
  check(A, inputcheck::nonNegative);
  check(k2, inputcheck::fraction);
  check(k3, inputcheck::fraction);
  check("k1 = 1 - k2 - k3", One - k2 - k3, inputcheck::fraction);
  if (!check.ok()) return;
  Orvan::Multistage::calculateRestarting(*this, level);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

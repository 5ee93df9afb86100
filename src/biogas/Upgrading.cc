/*
 * Builds a flowsheet graph, gives it start values, ties its units together by equations and turns
 * the solved streams into a report. The constructor registers the plant's variables and, without a
 * store, creates units before the streams that name them; setup then fills in inputs, seeds the
 * recycle and tears it. calculate checks the design inputs before it hands over to the restarting
 * solver. equationStarts and guessRecycle serve both setup and putOwnStarts, so a restart begins
 * from the same numbers as a new plant.
 */
#include "biogas/Upgrading.h"

#include <cstddef>

#include "biogas/BiogasPlant.h"
#include "casestudies/CaseStudy.h"
#include "multistage/StageDriving.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

namespace cs = Orvan::Kernel::casestudy;

namespace {
// The areas, methane permeances, permeate pressures, train pressure and divider share only
// start the equations, which recalculate them (the biogas pressure too, a feed's input).
const std::vector<cs::Input> equationStarts = {{"GMA.permeance", 2.857142857142857, "GPU", 1},
                                               {"GMA.A", 280, "m2"},
                                               {"GMA.Ppermeate", 1.2, "bar"},
                                               {"GMB.permeance", 2.857142857142857, "GPU", 1},
                                               {"GMB.A", 1120, "m2"},
                                               {"GMB.Ppermeate", 1.2, "bar"},
                                               {"COMPR.P", 6, "bar"},
                                               {"TEE.outSplit", 0.5, "", 0}};

// The recycle's first guess, on the stream named (PERMB before the tear, its copy at every
// start).
void guessRecycle(FlowSheet& plant, const std::string& tag) {
  const char* function = __PRETTY_FUNCTION__;
  plant.Q(tag + ".P").set(1, "bar");
  plant.Q(tag + ".T").set(298.15, "K");
  plant.S(tag + ".flowoption") = "Nx";
  // 2.5 kmol/h is about 0.00069 kmol/s; the unit is given with the number, so no conversion is
  // done here.
  plant.Q(tag + ":Tphase.ndot").set(2.5, "kmol/h");
  // At a restart the stream still holds the composition of the failed attempt. Clearing it first
  // leaves CO2 and CH4 as the only fractions, and 0.9 + 0.1 sums to 1.
  my_cast<Stream*>(&plant.at(tag), function)->clearComposition();
  plant.Q(tag + ":Tphase.x", "CO2").set(0.9, "");
  plant.Q(tag + ":Tphase.x", "CH4").set(0.1, "");
  // Comes last because it needs the total flow and the fractions set above.
  cs::completeFlows(plant, tag, function);
}
}  // namespace

// type() returns a reference to a std::string, which the string_view typeName cannot supply, hence
// this static copy.
const std::string Upgrading::type_{Upgrading::typeName};

// The values below hold only until setup replaces them: A goes from 1500 to 250 m2, areaRatio from
// 4 to 1, Pout from 5 to 25 bar and splitToIce from 0.4 to 0.2.
Upgrading::Upgrading(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                     Persistent* parent, Persistent* root) try
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      A("A", "Total area", 1500.0, "m2", nullptr),
      areaRatio("areaRatio", "Ratio of A2 by A1", 4.0, "", nullptr),
      alfa("alfa", "Selectivity", 35.0, "", nullptr),
      Pin("Pin", "Raw biogas pressure", 1.2, "bar", nullptr),
      Pout("Pout", "Upgraded biogas pressure", 5.0, "bar", nullptr),
      splitToIce("splitToIce", "Fraction of raw biogas to ICE", 0.4, "", nullptr),
      LHVin("LHVin", "LHV-based thermal power input", 0.0, "W", nullptr),
      powerConsumption("powerConsumption", "Energy consumption", 0.0, "W", nullptr),
      powerProduced("powerProduced", "Energy production", 0.0, "W", nullptr),
      power("power", "Net energy production", 0.0, "W", nullptr),
      specificPower("specificPower", "Specific compressor power", 0.0, "J/kmol", nullptr) {
  ORVAN_LOG(3, "Entered");
  cs::addComponentVectors(*this, {{&recoveryMembrane, "recoveryMembrane", "membrane recovery"},
                                  {&recoveryTotal, "recoveryTotal", "overall recovery"},
                                  {&purity, "purity"}});
  cs::addQuantities(*this, {&powerConsumption, &powerProduced, &power, &specificPower, &Pin, &Pout,
                            &splitToIce, &A, &areaRatio, &alfa, &LHVin});
  // Only results are flagged; A, areaRatio, alfa, Pin, Pout and splitToIce stay inputs, which
  // calculate checks.
  cs::flagOutputs({&recoveryMembrane, &recoveryTotal, &purity},
                  {&powerConsumption, &powerProduced, &power, &specificPower, &LHVin});
  // The variables above are registered in both cases, but with a store the constructor adds no
  // units or streams of its own.
  if (store) return;
  ORVAN_LOG(3, "Define unit operations");
  cs::addUnits(*this, defaults,
               {{"TEE", "Biogas divider", "Divider"},
                {"GMA", "Gas membrane unit A", "MembraneMulti12<Membrane12Cstr>"},
                {"GMB", "Gas membrane unit B", "MembraneMulti12<Membrane12Cstr>"},
                {"COMPR", "Compressor", "MultiCompressorIntercooled2"},
                {"MIX", "Mixer", "Mixer"},
                {"ICE", "Internal combustion Engine", "ICE"}});
  ORVAN_LOG(3, "Define stream objects and connect");
  // The order decides the plain ports: MIX takes BiogasCleanGM then PERMB; ICE takes
  // BiogasCleanICE, PERMA, AirToICE; the sink HIGHPLIQ, RETEB, FlueGas.
  cs::addStreams(
      *this, defaults,
      {{"BiogasClean", "Clean biogas", "StreamVapor", "source", "out", "TEE", "in"},
       {"BiogasCleanICE", "Clean biogas a ICE", "StreamVapor", "TEE", "out1", "ICE", "in"},
       {"BiogasCleanGM", "Clean biogas a separazione", "StreamVapor", "TEE", "out2", "MIX", "in"},
       {"LOWP", "Combined feed", "StreamVapor", "MIX", "out", "COMPR", "in"},
       {"HIGHP", "Combined feed pressurized", "StreamVapor", "COMPR", "gasout", "GMA", "feed"},
       {"HIGHPLIQ", "Condensate", "StreamLiquid", "COMPR", "liqout", "sink", "in"},
       {"PERMA", "Permeate from GMA - purge stream", "StreamVapor", "GMA", "permeate", "ICE", "in"},
       {"RETEA", "Retentate from GMA", "StreamVapor", "GMA", "retentate", "GMB", "feed"},
       {"PERMB", "Permeate from GMB", "StreamVapor", "GMB", "permeate", "MIX", "in"},
       {"RETEB", "Retentate from GMB - upgraded biogas", "StreamVapor", "GMB", "retentate", "sink",
        "in"},
       {"AirToICE", "Air to internal combustion engine", "StreamVapor", "source", "out", "ICE",
        "in"},
       {"FlueGas", "Flue gases from ICE", "StreamIdealLiquidVapor", "ICE", "out", "sink", "in"}});
} catch (Error& e) {
  // In a constructor's function-try-block the members and bases are already destroyed here, so the
  // handler may touch nothing but the exception.
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Upgrading::~Upgrading() = default;

void Upgrading::setup() try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(4, "Setting input variables");
  // With a ratio of 1 the area equations give each module 125 m2, whatever areas equationStarts
  // put there.
  A.set(250, "m2");
  areaRatio.set(1, "");
  alfa.set(35, "");
  Pin.set(1.2, "bar");
  Pout.set(25, "bar");
  splitToIce.set(0.2, "");
  // Permeances by position in the kernel's component list: 0 CO2, 1 CH4, 2 H2O.
  cs::setInputs(*this, equationStarts);
  // Index 1, methane, is left out on purpose: its permeance follows from alfa through an equation,
  // and a number given here would only be another start.
  cs::setInputs(*this, {{"GMA.permeance", 100, "GPU", 0},
                        {"GMA.permeance", 150, "GPU", 2},
                        {"GMA.deltaPretentate", 0.5, "bar"},
                        {"GMB.permeance", 100, "GPU", 0},
                        {"GMB.permeance", 150, "GPU", 2},
                        {"GMB.deltaPretentate", 0.5, "bar"},
                        {"COMPR.T", 313.15, "K"},
                        {"COMPR.theta", 0.8},
                        {"COMPR.etaM", 0.9},
                        {"COMPR.etaE", 1}});
  cs::setFeed(*this, "BiogasClean",
              {.P = 1.2,
               .T = 313.15,
               .ndot = 0.006482480957734203,
               .x = {{"CH4", 0.55}, {"CO2", 0.4}, {"H2O", 0.05}}},
              function);
  // The engine needs two O2 for each CH4 from both BiogasCleanICE and PERMA; with less, ICE::go
  // ends in an error. A larger splitToIce or a leakier GMA therefore raises the air needed.
  Orvan::Kernel::biogas::setCombustionAir(*this, "AirToICE", function);
  // ICE::setup does not write eta, so this yield holds whether the engine's own set-up runs before
  // or after.
  Q("ICE.eta").set(0.35, "");
  ORVAN_LOG(4, "Initializing cut streams");
  // Seeded before the cut, while the guess still belongs on PERMB itself; later starts write it to
  // the cut's copy instead.
  guessRecycle(*this, "PERMB");
  ORVAN_LOG(4, "Defining cut streams");
  addCut("PERMB");
  ORVAN_LOG(4, "Calling FlowSheet::setup to initialize any embedded FlowSheet");
  FlowSheet::setup();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Upgrading::post(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  // The vectors were sized from the component list when the plant was built; a list that
  // has grown since would have the loop write past them.
  const std::size_t n = static_cast<std::size_t>(NCOMPONENTS);
  // The vectors' operator[] checks no bounds, so all three sizes are tested before the first
  // write, and a mismatch leaves the report as it was.
  if (recoveryMembrane.size() < n || recoveryTotal.size() < n || purity.size() < n)
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "the report has fewer elements than the component list has components");
  for (int i = 0; i < NCOMPONENTS; ++i) {
    // The two recoveries differ only in their base. With splitToIce at 0.2 the membranes see 0.8
    // of the clean biogas, so a membrane recovery of 0.95 is an overall recovery of 0.76.
    const Value& fresh = Q("BiogasCleanGM:Tphase.ndotcomps", i);
    recoveryMembrane[i] = Q("RETEB:Tphase.ndotcomps", i) / fresh;
    const Value& clean = Q("BiogasClean:Tphase.ndotcomps", i);
    recoveryTotal[i] = Q("RETEB:Tphase.ndotcomps", i) / clean;
    purity[i] = Q("RETEB:Tphase.x", i);
  }
  powerConsumption = Q("COMPR.We");
  powerProduced = Q("ICE.We");
  // W over kmol/s gives J/kmol.
  specificPower = powerConsumption / Q("RETEB:Tphase.ndot");
  // Positive when the engine makes more than the train uses: 50 kW produced and 20 kW consumed
  // give 30 kW.
  power = powerProduced - powerConsumption;
  // Counts the whole clean biogas, the engine's share included, not just what reaches the
  // membranes.
  LHVin = lhvPower("BiogasClean");
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// The quoted text repeats each expression by hand, so change both together. The last argument is
// the equation's scale, read as a plain number when the equations are made. For the pressure
// equation, a COMPR.P of 6 bar with RETEB at 5 and Pout at 25 gives 6 + 25 - 5 = 26 bar.
void Upgrading::makeUserEquations(std::list<Assignment*>::iterator& it) try {
  ORVAN_LOG_ADJ(3, -1, "Entered for " << tag());
  // Areas of the total A, pressures of the one they follow, the share of 1.
  const double total = A.toDouble();
  // The two areas add up to A: 1500 m2 at a ratio of 4 gives 300 and 1200 m2. The divisor is at
  // least 1, since calculate refuses a negative ratio.
  cs::equate(*this, it, Q("GMA.A"), A / (One + areaRatio), "Area of module A",
             "A / (One + areaRatio)", total);
  cs::equate(*this, it, Q("GMB.A"), (areaRatio * A) / (One + areaRatio), "Area of module B",
             "areaRatio * A / (One + areaRatio)", total);
  // The methane permeances on the scale of the CO2 permeance they follow.
  cs::equate(*this, it, Q("GMA.permeance", 1), Q("GMA.permeance", 0) / alfa,
             "Methane selectivity for module A", "Q(\"GMA.permeance\", 0) / alfa",
             Q("GMA.permeance", 0).toDouble());
  // At 100 GPU for CO2 and an alfa of 35 this gives about 2.857 GPU, the value equationStarts
  // holds.
  cs::equate(*this, it, Q("GMB.permeance", 1), Q("GMB.permeance", 0) / alfa,
             "Methane selectivity for module B", "Q(\"GMB.permeance\", 0) / alfa",
             Q("GMB.permeance", 0).toDouble());
  // Share 0 belongs to the port out1, which the constructor connects to ICE; the rest goes through
  // out2 to MIX.
  cs::equate(*this, it, Q("TEE.outSplit", 0), splitToIce, "Split to ICE", "splitToIce", 1.0);
  // Moves the discharge pressure by what RETEB misses "Pout" by.
  cs::equate(*this, it, Q("COMPR.P"), (Q("COMPR.P") + Pout) - Q("RETEB.P"), "Compressor pressure",
             "Q(\"COMPR.P\") + Pout - Q(\"RETEB.P\")", Pout.toDouble());
  const double pin = Pin.toDouble();
  cs::equate(*this, it, Q("GMA.Ppermeate"), Pin, "Module A permeate pressure", "Pin", pin);
  cs::equate(*this, it, Q("GMB.Ppermeate"), Pin, "Module B permeate pressure", "Pin", pin);
  // This overrides the pressure setFeed gave the stream, so the biogas pressure is changed through
  // Pin, which moves both permeate sides with it.
  cs::equate(*this, it, Q("BiogasClean.P"), Pin, "Raw biogas pressure", "Pin", pin);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

int Upgrading::sequential() try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  return cs::sequentialPasses(*this);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// The namespace is needed in the call: inside the class the bare name finds this one-argument
// member.
Value Upgrading::lhvPower(const std::string& tag) {
  return Orvan::Kernel::biogas::lhvPower(*this, tag);
}

// The design inputs are not reset, so a restart solves the case the user asked for. With alfa at
// 50, methane starts again at 2.857 GPU and its equation brings it to 2.
void Upgrading::putOwnStarts() try {
  cs::putOwnStarts(*this, {{"PERMB", guessRecycle}}, equationStarts, __PRETTY_FUNCTION__);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Upgrading::calculate(int level) try {
  // The plant's own inputs, each one outside its range named; nothing is calculated then.
  resetErrors();
  // The checks run one after another before ok() is asked, so several bad inputs are reported
  // together.
  InputCheck check(*this);
  check(A, inputcheck::nonNegative);
  // Zero is allowed: GMA then gets the whole area and GMB none.
  check(areaRatio, inputcheck::nonNegative);
  // alfa divides the CO2 permeances, so zero is refused.
  check(alfa, inputcheck::positive);
  check(Pin, inputcheck::positive);
  check(Pout, inputcheck::positive);
  check(splitToIce, inputcheck::fraction);
  if (!check.ok()) return;
  Orvan::Multistage::calculateRestarting(*this, level);
  Orvan::Multistage::nameWholeFeed(*this, "BiogasClean", "RETEB",
                                   {"A", "alfa", "areaRatio", "splitToIce"});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

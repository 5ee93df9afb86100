// The plants a user varies: a case calculates again after any input, to the numbers of a
// new case once its inputs are back; a module never throws on its own stage-cut estimate;
// the plants' own equations hold at every value; inputs without a physical answer are
// refused by name. Inputs are set as a case sets them: in SI, with the input flag raised.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MembraneTesting.h"
#include "PlantTesting.h"
#include "biogas/Yelmask2010Fig2.h"
#include "co2capture/Tovrin2010Fig11.h"
#include "co2capture/Tovrin2010Fig7b.h"
#include "multistage/StageDriving.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/String.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"

using testplant::rel;
using testplant::words;

namespace {

const double gpu = testmembrane::gpu;

// One input of a case, in SI.
struct Set {
  std::string path;
  double value;
};
using Sets = std::vector<Set>;

void collect(Node& node, std::vector<std::string>& errors) {
  if (auto* m = dynamic_cast<Model*>(&node))
    errors.insert(errors.end(), m->errors.value.begin(), m->errors.value.end());
  for (Node& child : node.children()) collect(child, errors);
}

struct Outcome {
  bool thrown = false;
  std::string thrownText;
  std::vector<std::string> errors;
  bool errorHas(const std::string& text) const {
    return std::any_of(errors.begin(), errors.end(),
                       [&](const std::string& e) { return e.find(text) != std::string::npos; });
  }
  std::string first() const { return thrown ? thrownText : errors.empty() ? "" : errors.front(); }
};

class PlantRecalculation : public testplant::PlantTest {
protected:
  std::unique_ptr<FlowSheet> fresh(const std::string& type) {
    auto c = create<FlowSheet>(type);
    testing::internal::CaptureStdout();
    c->setup();
    testing::internal::GetCapturedStdout();
    return c;
  }
  // Sets the inputs as a case does (value and input flag) and calculates.
  static Outcome calculate(FlowSheet& c, const Sets& sets) {
    Outcome o;
    for (const Set& s : sets) {
      Value& q = c.Q(s.path);
      q.value_rw() = s.value;
      q.setInput();
    }
    testing::internal::CaptureStdout();
    try {
      c.calculate(0);
    } catch (Error& e) {
      o.thrown = true;
      o.thrownText = e.message();
    }
    testing::internal::GetCapturedStdout();
    collect(c, o.errors);
    return o;
  }
  static std::vector<double> numbers(FlowSheet& c, const std::vector<std::string>& paths) {
    std::vector<double> v;
    for (const std::string& p : paths) v.push_back(c.Q(p).toDouble());
    return v;
  }
};

}  // namespace

// A case whose calculation failed, or whose estimates or torn streams an input left where no
// solve starts from, calculates to the numbers of a new case once its inputs are back. Each
// row: the inputs taken away one calculation after another, then put back.
TEST_F(PlantRecalculation, ACaseCalculatesAgainOnceItsInputsAreBack) {
  struct Row {
    const char* type;
    std::vector<Sets> away;
    Sets back;
    std::vector<std::string> numbers;
  };
  const std::vector<std::string> cuts = {"recovery[0]", "recovery[1]", "purity[0]", "power"};
  const Row rows[] = {
      // The well-mixed single modules without area: an estimate stored as 0 would make every
      // later calculation throw.
      {"Yelmask2010Fig2FreeFlowCstr", {{{"GMA.A", 0.0}}}, {{"GMA.A", 2800.0}}, cuts},
      // An area share outside [0, 1] is refused; put back, the plant calculates.
      {"Tovrin2010Fig11", {{{"k2", -0.1}}}, {{"k2", 0.65}}, {"recovery[0]", "purity[0]", "power"}},
      // The engine's air equation from a biogas flow of a third, where the air can turn negative.
      {"Benchmark",
       {{{"BiogasClean:Tphase.ndot", 0.001}}},
       {{"BiogasClean:Tphase.ndot", 0.003}},
       {"ICE.We", "AirToICE:Tphase.mdot", "etaLhv"}},
      // N2 at 200 GPU takes the whole feed through the linear counter-current stages, whose
      // estimates end at 1, a root of their closures whatever the inputs: back at 20 GPU the
      // plant stayed there, its whole feed in the permeate (20.52 kmol/s against 5.61).
      {"Tovrin2010Fig7aLinearCounterflow",
       {{{"GM.permeance[3]", 6.69e-11}}},
       {{"GM.permeance[3]", 20 * gpu}},
       {"recovery[0]", "purity[0]", "power", "PERMEATE:Tphase.ndot"}},
      // Another area share and back: the plant's own values that are no input (its last pass
      // error, the share its equation sets) start where a new plant's do; from the last
      // calculation's the passes stall after other counts (Tovrin2010Fig11: a last pass error
      // of 0.00587 against 0.00584 and, after k2 = 0.9, a condensate without flow at 313.15 K
      // against 298.15 K; Pelgo2010Fig6b: its modules' last pass errors).
      {"Tovrin2010Fig11", {{{"k3", 1e-4}}}, {{"k3", 1.0 / 3000.0}}, {"recovery[0]", "power"}},
      {"Tovrin2010Fig11", {{{"k2", 0.9}}}, {{"k2", 0.65}}, {"recovery[0]", "power"}},
      {"Pelgo2010Fig6b", {{{"k1", 0.5}}}, {{"k1", 0.79}}, {"recovery[1]", "power"}},
      // A huge area and back: the train's pressure ran away.
      {"Upgrading",
       {{{"A", 1e5}}},
       {{"A", 250.0}},
       {"recoveryTotal[1]", "purity[1]", "power", "COMPR.P"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    auto expected = fresh(r.type);
    const Outcome own = calculate(*expected, r.back);
    ASSERT_FALSE(own.thrown) << own.thrownText;
    // A new case ends without error, or (the linear counter-current plant, whose last stage
    // is capped below its law) with a capped stage's: the put-back then ends with the same.
    ASSERT_TRUE(own.errors.empty() || own.errorHas("the transfer is capped at")) << own.first();
    const std::vector<double> want = numbers(*expected, r.numbers);

    auto c = fresh(r.type);
    const Outcome first = calculate(*c, {});
    EXPECT_FALSE(first.thrown) << first.thrownText;
    for (const Sets& away : r.away) {
      const Outcome there = calculate(*c, away);
      EXPECT_FALSE(there.thrown) << there.thrownText;
    }
    const Outcome back = calculate(*c, r.back);
    EXPECT_FALSE(back.thrown) << back.thrownText;
    EXPECT_EQ(words(back.first()), words(own.first()));
    const std::vector<double> got = numbers(*c, r.numbers);
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_LT(rel(got[i], want[i]), 1e-9) << r.numbers[i] << " " << got[i] << " " << want[i];
    // And every other number and error a user reads.
    const std::vector<std::string> d =
        testplant::differences(testplant::stateOf(*c), testplant::stateOf(*expected));
    EXPECT_TRUE(d.empty()) << testplant::shown(d);
  }
}

// New cases at realistic inputs where a module's own estimate can reach 0, -856 or nan,
// which would end the calculation with a thrown "the estimated stage cut stageCutEst = ...
// must be positive": each calculates without throwing, and without error, or with one that
// names an input, or with the error of a stage capped below its law (the linear
// counter-current plant without sweep: its last stage, at a factor of 0).
TEST_F(PlantRecalculation, AModuleNeverThrowsOnItsOwnEstimate) {
  struct Row {
    const char* type;
    Sets sets;
  };
  const Row rows[] = {
      {"Yelmask2010Fig2", {{"GMA.permeance[0]", 0.0}}},
      {"Yelmask2010Fig2FreeFlowCstr", {{"GMA.permeance[0]", 0.0}}},
      {"Tovrin2010Fig7bLinearCounterflow", {{"TEE.outSplit[0]", 0.0}}},
      {"Tovrin2010Fig7aLinearCounterflow", {{"PERMEATESWEEP:Tphase.ndot", 0.0}}},
      {"Test2<MembraneMulti22LinearCounterflow>",
       {{"PERMEATESWEEP:Tphase.ndot", 0.0}, {"GM.A", 0.0}}},
  };
  int thrown = 0, failed = 0, capped = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    auto c = fresh(r.type);
    const Outcome o = calculate(*c, r.sets);
    EXPECT_FALSE(o.thrown) << o.thrownText;
    const bool cappedThere = o.errorHas("the transfer is capped at");
    EXPECT_TRUE(o.errors.empty() || cappedThere) << o.first();
    thrown += o.thrown;
    capped += cappedThere;
    failed += !o.errors.empty() && !cappedThere;
  }
  EXPECT_EQ(thrown, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(capped, 1);
}

// Inputs without a physical answer are refused with an error naming the input and its
// value, and nothing is calculated from them: area shares that leave a module a negative
// area, an engine yield above 1 or below 0, fuel without methane, a negative pressure drop,
// a divider share outside [0, 1]. Put back, the case calculates to a new case's numbers.
TEST_F(PlantRecalculation, InputsWithoutAnAnswerAreRefusedByName) {
  struct Row {
    const char* type;
    Sets sets;
    const char* named;  // the input as the error names it
    Sets back;
    // Where a new case ends with an error, the put-back's first error holds this: the
    // counter-current plants' new cases end with a stage capped below its law (GM1 of
    // Tovrin2010Fig7aCounterflow, GM7 of Tovrin2010Fig7b).
    const char* newCaseError = nullptr;
  };
  const Row rows[] = {
      {"Tovrin2010Fig11", {{"k2", 1.0}}, "k1 = 1 - k2 - k3 = -0.000333", {{"k2", 0.65}}},
      {"Tovrin2010Fig11", {{"k2", 1.2}}, "k2 = 1.2", {{"k2", 0.65}}},
      {"Tovrin2010Fig11", {{"k3", 0.5}}, "k1 = 1 - k2 - k3 = -0.15", {{"k3", 1.0 / 3000.0}}},
      {"Benchmark", {{"ICE.eta", 1.5}}, "eta = 1.5", {{"ICE.eta", 0.35}}},
      {"Benchmark", {{"ICE.eta", -0.1}}, "eta = -0.1", {{"ICE.eta", 0.35}}},
      {"Benchmark",
       {{"BiogasClean:Tphase.x[1]", 0.0}, {"BiogasClean:Tphase.x[0]", 0.95}},
       "the methane flow of the feeds (BiogasClean, AirToICE) = 0",
       {{"BiogasClean:Tphase.x[1]", 0.55}, {"BiogasClean:Tphase.x[0]", 0.4}}},
      {"Benchmark",
       {{"BiogasClean:Tphase.ndot", 0.0}},
       "the methane flow of the feeds (BiogasClean, AirToICE) = 0",
       {{"BiogasClean:Tphase.ndot", 0.006482480957734203}}},
      {"Upgrading",
       {{"AirToICE:Tphase.mdot", 0.0}},
       "the feeds (BiogasCleanICE, PERMA, AirToICE) bring 0 kmol/s of O2",
       {{"AirToICE:Tphase.mdot", 10000.0 / 3600.0}}},
      {"Upgrading", {{"splitToIce", 1.5}}, "splitToIce = 1.5", {{"splitToIce", 0.2}}},
      {"Upgrading", {{"splitToIce", -0.1}}, "splitToIce = -0.1", {{"splitToIce", 0.2}}},
      {"Tovrin2010Fig7b",
       {{"TEE.outSplit[0]", 1.5}},
       "TEE.outSplit[0] = 1.5",
       {{"TEE.outSplit[0]", 0.08}},
       "CS:GM:GM7 "},
      {"Tovrin2010Fig7a",
       {{"GM.deltaPretentate", -1e4}},
       "deltaPretentate = -1000",
       {{"GM.deltaPretentate", 1e4}}},
      {"Tovrin2010Fig7aCounterflow",
       {{"GM.deltaPretentate", -1e4}},
       "deltaPretentate = -10000",
       {{"GM.deltaPretentate", 1e4}},
       "CS:GM:GM1 "},
      {"Tovrin2010Fig7bLinearCounterflow",
       {{"GM.deltaPpermeate", -1e4}},
       "deltaPpermeate = -1000",
       {{"GM.deltaPpermeate", 5e3}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + r.sets.front().path);
    auto c = fresh(r.type);
    const Outcome o = calculate(*c, r.sets);
    EXPECT_FALSE(o.thrown) << o.thrownText;
    EXPECT_TRUE(o.errorHas(r.named)) << o.first();
    const Outcome back = calculate(*c, r.back);
    EXPECT_FALSE(back.thrown) << back.thrownText;
    if (r.newCaseError == nullptr)
      EXPECT_TRUE(back.errors.empty()) << back.first();
    else
      EXPECT_NE(back.first().find(r.newCaseError), std::string::npos) << back.first();
  }
}

// The membrane testbeds' bad inputs: a negative feed flow, an area that is negative or not a
// number, a negative retentate drop are refused by the module with an error naming the
// input (a multi-stage module's stages name their share of it), never thrown as a stage-cut
// estimate of nan, and nothing permeates from them. Put back, the case calculates to a new
// case's numbers.
TEST_F(PlantRecalculation, TheModulesRefuseTheirBadInputsByName) {
  struct Row {
    const char* type;
    Sets sets;
    const char* named;
    Sets back;
  };
  const double nan = std::nan("");
  const char* const one[] = {"Test<Membrane12Cstr>", "Test<MembraneMulti12<Membrane12Cstr>>",
                             "Test<Membrane12Rtsc>", "Test<MembraneMulti12<Membrane12Rtsc>>"};
  std::vector<Row> rows;
  for (const char* type : one) {
    rows.push_back({type,
                    {{"FEED:Tphase.ndot", -0.001}},
                    "inlet FEED flow = -0.001",
                    {{"FEED:Tphase.ndot", 0.001}}});
    rows.push_back({type, {{"GM.A", nan}}, "A = nan", {{"GM.A", 20.0}}});
    rows.push_back({type, {{"GM.A", -20.0}}, "A = -", {{"GM.A", 20.0}}});
    rows.push_back({type,
                    {{"GM.deltaPretentate", -5e4}},
                    "deltaPretentate = -",
                    {{"GM.deltaPretentate", 5e4}}});
  }
  rows.push_back(
      {"Test2<MembraneMulti22LinearCounterflow>", {{"GM.A", nan}}, "A = nan", {{"GM.A", 20.0}}});
  int named = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + r.sets.front().path);
    auto expected = fresh(r.type);
    const Outcome own = calculate(*expected, r.back);
    ASSERT_TRUE(own.errors.empty()) << own.first();
    auto c = fresh(r.type);
    const Outcome o = calculate(*c, r.sets);
    EXPECT_FALSE(o.thrown) << o.thrownText;
    EXPECT_TRUE(o.errorHas(r.named)) << o.first();
    EXPECT_FALSE(o.errorHas("stageCutEst")) << o.first();
    named += o.errorHas(r.named) && !o.thrown;
    const Outcome back = calculate(*c, r.back);
    EXPECT_FALSE(back.thrown) << back.thrownText;
    EXPECT_TRUE(back.errors.empty()) << back.first();
    EXPECT_LT(rel(c->Q("recovery[0]").toDouble(), expected->Q("recovery[0]").toDouble()), 1e-9);
    EXPECT_LT(rel(c->Q("PERMEATE:Tphase.ndot").toDouble(),
                  expected->Q("PERMEATE:Tphase.ndot").toDouble()),
              1e-9);
  }
  EXPECT_EQ(named, static_cast<int>(rows.size()));
}

// Every equation a plant adds holds once the plant has calculated, at every value of its
// inputs: the methane permeances follow the selectivity alfa (equations between numbers of
// 1e-12 kmol/(m2 s Pa) start within an unscaled tolerance unless scaled, and alfa 5, 60 or
// 100 must count on a case calculated before), and the recovery is the new case's.
TEST_F(PlantRecalculation, ThePlantsEquationsHoldAtEveryValue) {
  struct Row {
    const char* type;
    int stages;  // 0: the plant's own
    double alfa;
  };
  const Row rows[] = {
      {"Yelmask2010Fig2FreeFlowCstr", 0, 5.0},
      {"Upgrading", 0, 20.0},
      {"Yelmask2010Fig2", 2, 60.0},
      {"Yelmask2010Fig2", 3, 100.0},
      {"Yelmask2010Fig2", 5, 60.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + std::to_string(r.stages) + " " +
                 testing::PrintToString(r.alfa));
    auto make = [&] {
      Orvan::Persistency::Defaults options("CS", "plant");
      if (r.stages > 0) options("stages", r.stages);
      auto c = create<FlowSheet>(r.type, options);
      testing::internal::CaptureStdout();
      c->setup();
      testing::internal::GetCapturedStdout();
      return c;
    };
    const std::string recovery =
        std::string(r.type) == "Upgrading" ? "recoveryTotal[1]" : "recovery[1]";
    auto expected = make();
    const Outcome own = calculate(*expected, {{"alfa", r.alfa}});
    ASSERT_TRUE(own.errors.empty()) << own.first();
    auto c = make();
    ASSERT_TRUE(calculate(*c, {}).errors.empty());
    const Outcome o = calculate(*c, {{"alfa", r.alfa}});
    EXPECT_FALSE(o.thrown) << o.thrownText;
    EXPECT_TRUE(o.errors.empty()) << o.first();
    for (const char* m : {"GMA", "GMB"}) {
      const std::string p = std::string(m) + ".permeance";
      EXPECT_LT(rel(c->Q(p + "[1]").toDouble(), c->Q(p + "[0]").toDouble() / r.alfa), 1e-9) << m;
    }
    EXPECT_LT(rel(c->Q(recovery).toDouble(), expected->Q(recovery).toDouble()), 1e-9)
        << c->Q(recovery).toDouble() << " " << expected->Q(recovery).toDouble();
  }
}

// A counter-current stage whose transfer the cap cut back (a side would give more than it
// holds) leaves outlets that no permeation gives where its streams' entropy falls without
// heat: the RTSC counter-current plant's stage GM9 at its defaults sends all its CO2 to the
// permeate, -10,277.5 W/K. That is the calculation's error, not a success with a warning; the
// linear-average module of the same plant ends with its last stage capped below its law.
TEST_F(PlantRecalculation, ACappedStageThatBreaksTheSecondLawIsAnError) {
  auto rtsc = fresh("Tovrin2010Fig7aCounterflow");
  const Outcome o = calculate(*rtsc, {});
  EXPECT_FALSE(o.thrown) << o.thrownText;
  EXPECT_TRUE(o.errorHas("entropy of the stage's streams falls by 10277.5")) << o.first();
  auto linear = fresh("Tovrin2010Fig7aLinearCounterflow");
  const Outcome l = calculate(*linear, {});
  EXPECT_FALSE(l.thrown) << l.thrownText;
  EXPECT_TRUE(l.errorHas("CS:GM:GM10 fails: the permeation law moves more than a side holds"))
      << l.first();
}

// The RTSC counter-current plant has several roots, with and without capped stages, and its
// new case ends where stage GM1 is capped below its law (GM9 also loses entropy). A case
// that calculated at another input and is put back starts where a new case starts and ends
// the same way: every error (its figures aside, within the solve's tolerance; the first names
// the stage) and every published number within 1e-9. A module whose torn permeates and Newton solve
// start from the last calculation would end such a case at a root where GM9 is not capped (4.58e7 W
// against 4.32e7 W) or with another first error.
TEST_F(PlantRecalculation, ACounterCurrentCascadeCalculatesAgainAsANewOne) {
  const char* type = "Tovrin2010Fig7aCounterflow";
  auto expected = fresh(type);
  const Outcome own = calculate(*expected, {});
  ASSERT_FALSE(own.thrown) << own.thrownText;
  ASSERT_FALSE(own.errors.empty());
  // The plant's first error is the stage's cause, with the stage's tag.
  EXPECT_NE(own.first().find("CS:GM:GM1 "), std::string::npos) << own.first();

  const Set moves[] = {{"PERMEATESWEEP:Tphase.ndot", 0.001},
                       {"PERMEATESWEEP:Tphase.ndot", 1.0},
                       {"GM.permeance[3]", 200 * gpu}};
  int off = 0;
  for (const Set& move : moves) {
    SCOPED_TRACE(move.path + " = " + testing::PrintToString(move.value));
    auto c = fresh(type);
    const double start = c->Q(move.path).toDouble();
    calculate(*c, {});
    const Outcome there = calculate(*c, {move});
    EXPECT_FALSE(there.thrown) << there.thrownText;
    const Outcome back = calculate(*c, {{move.path, start}});
    EXPECT_FALSE(back.thrown) << back.thrownText;
    const std::vector<std::string> d =
        testplant::differences(testplant::stateOf(*c), testplant::stateOf(*expected));
    if (!d.empty()) {
      ++off;
      ADD_FAILURE() << "put back: " << testplant::shown(d);
    }
  }
  EXPECT_EQ(off, 0);
}

// The engine plant's air equation at biogas flows up to 15 times its own: a new case and a
// case calculated at the plant's own flow first each end with the flue gas at 1 % oxygen by
// mass, the same air flow, and the oxygen balance of complete methane combustion closed
// (the air's oxygen less twice the methane burnt is the flue gas's). A start with the new
// plant's 10,000 kg/h of air cannot burn 0.1 kmol/s of biogas: the engine refuses it on
// every pass, and a solve from there ends at its iteration limit with the air negative.
TEST_F(PlantRecalculation, TheEngineBurnsTheBiogasItIsGiven) {
  const double flows[] = {0.003, 0.03, 0.1};
  const double methaneShare = 0.55;
  for (const double flow : flows) {
    SCOPED_TRACE(flow);
    const Sets sets = {{"BiogasClean:Tphase.ndot", flow}};
    auto expected = fresh("Benchmark");
    const Outcome own = calculate(*expected, sets);
    EXPECT_FALSE(own.thrown) << own.thrownText;
    EXPECT_TRUE(own.errors.empty()) << own.first();
    auto c = fresh("Benchmark");
    calculate(*c, {});
    const Outcome o = calculate(*c, sets);
    EXPECT_FALSE(o.thrown) << o.thrownText;
    EXPECT_TRUE(o.errors.empty()) << o.first();
    for (FlowSheet* p : {expected.get(), c.get()}) {
      EXPECT_NEAR(p->Q("FlueGas:Tphase.w", "O2").toDouble(), 0.01, 1e-9);
      const double airO2 = p->Q("AirToICE:Tphase.ndotcomps", "O2").toDouble();
      const double flueO2 = p->Q("FlueGas:Tphase.ndotcomps", "O2").toDouble();
      EXPECT_LT(rel(airO2 - 2.0 * methaneShare * flow, flueO2), 1e-6) << airO2 << " " << flueO2;
    }
    EXPECT_LT(rel(c->Q("AirToICE:Tphase.mdot").toDouble(),
                  expected->Q("AirToICE:Tphase.mdot").toDouble()),
              1e-9);
    EXPECT_LT(rel(c->Q("ICE.We").toDouble(), expected->Q("ICE.We").toDouble()), 1e-9);
  }
}

// Yelmask2010Fig2 with cascades of 2 and 5 stages and no feed: a new case calculates it (no
// gas anywhere, no error). A case calculated before ends the same way, whatever that
// calculation was: its own solve starts without the derivatives the last one left on its
// numbers, which ended "local minimum" or "plateau" in all 10.
TEST_F(PlantRecalculation, APlantWithoutFeedCalculatesAsANewCaseAfterAnyHistory) {
  // Each history: its calculations in turn; a value of -1 is the new case's own.
  const std::vector<std::vector<Sets>> histories = {
      {Sets{}},
      {Sets{{"COMPR.P", 2e6}}, Sets{{"COMPR.P", -1}}},
      {Sets{{"FEED:Tphase.ndot", 0.1}}, Sets{{"FEED:Tphase.ndot", -1}}},
      {Sets{{"A", 28000.0}}, Sets{{"A", -1}}},
      {Sets{{"alfa", 10.0}}, Sets{{"alfa", -1}}},
  };
  int run = 0, off = 0;
  for (const int stages : {2, 5}) {
    auto make = [&] {
      Orvan::Persistency::Defaults options("CS", "plant");
      options("stages", stages);
      auto c = create<FlowSheet>("Yelmask2010Fig2", options);
      testing::internal::CaptureStdout();
      c->setup();
      testing::internal::GetCapturedStdout();
      return c;
    };
    auto expected = make();
    const Outcome own = calculate(*expected, {{"FEED:Tphase.ndot", 0.0}});
    ASSERT_FALSE(own.thrown) << own.thrownText;
    ASSERT_TRUE(own.errors.empty()) << own.first();
    const std::vector<std::string> paths = {"power", "RETEB:Tphase.ndot", "PERMB:Tphase.ndot"};
    const std::vector<double> want = numbers(*expected, paths);
    for (const std::vector<Sets>& before : histories) {
      auto c = make();
      std::string trace = "stages " + std::to_string(stages);
      for (const Sets& sets : before) {
        Sets given = sets;
        for (Set& s : given) {
          if (s.value == -1) s.value = make()->Q(s.path).toDouble();
          trace += ", " + s.path + " = " + testing::PrintToString(s.value);
        }
        const Outcome o = calculate(*c, given);
        EXPECT_FALSE(o.thrown) << trace << ": " << o.thrownText;
      }
      SCOPED_TRACE(trace);
      ++run;
      const Outcome o = calculate(*c, {{"FEED:Tphase.ndot", 0.0}});
      EXPECT_FALSE(o.thrown) << o.thrownText;
      const std::vector<double> got = numbers(*c, paths);
      bool same = o.errors.empty();
      for (std::size_t i = 0; i < want.size() && same; ++i)
        same = std::fabs(got[i] - want[i]) <= 1e-9 * std::max(std::fabs(want[i]), 1e-12);
      if (!same) {
        ++off;
        ADD_FAILURE() << "then no feed: " << (o.errors.empty() ? "numbers" : o.first());
      }
    }
  }
  EXPECT_EQ(run, 10);
  EXPECT_EQ(off, 0);
}

// One answer per input, whatever the history: a case calculated at other inputs first (or
// calculated once more unchanged) and then at the row's inputs records what a new case
// calculated at those inputs records, every published number within 1e-9 and every error.
// A plant that carries its solves' starts, a stage's reaction start or a torn permeate from
// one calculation into the next ends elsewhere: Tovrin2010Fig7aCounterflow recalculated
// unchanged with 6 errors against 7 and 613 numbers off by 1e-8 where its streams start from
// the flash mode the last calculation left ("PH"), Tovrin2010Fig7b at 1.25 times its area
// with no error and 50.2 MW against 47.2 MW, the sweep testbeds' theta 0.000857 against 0.5.
TEST_F(PlantRecalculation, AnyHistoryEndsAsANewCase) {
  struct Row {
    const char* type;
    std::vector<Sets> before;  // calculated in turn on the case
    Sets last;                 // then these, as the new case's inputs
    // The new case's answer, which both reach: a number (relative 1e-6) and the errors.
    const char* number;
    double value;
    std::size_t errors;
    // Whether the last calculation takes the new case's path, pass for pass: a plant starts
    // every value that is no input as a new one does; the two-feed testbed restarts its
    // module's estimates only and reaches the new case's answer from its last values, in
    // a pass more.
    bool newCasePath = true;
  };
  const Row rows[] = {
      // Stages GM1, GM8, GM9 (which also loses 10,277.5 W/K) and GM10 capped below their
      // law, the plant's first error naming GM1, the Newton solve's two.
      {"Tovrin2010Fig7aCounterflow", {{}}, {}, "power", 43226133.9774, 7},
      // At 1.25 times the area eight of the ten stages are capped, the first named GM10;
      // the solve's two errors and the torn copy's "state of a failed solve".
      {"Tovrin2010Fig7b", {{}}, {{"GM.A", 5375000.0}}, "power", 47177743.173, 12},
      {"Tovrin2010Fig7b",
       {{}, {{"GM.A", 5375000.0}}},
       {{"GM.A", 5375000.0}},
       "power",
       47177743.173,
       12},
      // The share refused, nothing calculated; back at the default, stage GM7 capped.
      {"Tovrin2010Fig7b",
       {{{"TEE.outSplit[0]", 1.5}}},
       {{"TEE.outSplit[0]", 0.08}},
       "GM:PERMEATE3:Tphase.ndotcomps[0]",
       0.8648742731,
       5},
      {"Test2",
       {{{"GM.A", 25.0}}, {{"GM.A", 400.0}}, {{"GM.A", 0.4}}},
       {{"GM.A", 20.0}},
       "GM.apparentDuty",
       0.9679501241,
       0,
       false},
      {"Test2<Membrane22Rtsc>",
       {{{"GM.A", 25.0}}, {{"GM.A", 400.0}}, {{"GM.A", 0.4}}},
       {{"GM.A", 20.0}},
       "GM.apparentDuty",
       0.9679501241,
       0,
       false},
  };
  int off = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " after " + std::to_string(r.before.size()));
    auto expected = fresh(r.type);
    calculate(*expected, r.last);
    const testplant::PlantState want = testplant::stateOf(*expected);
    EXPECT_EQ(want.errors.size(), r.errors);
    EXPECT_LT(rel(expected->Q(r.number).toDouble(), r.value), 1e-6)
        << r.number << " " << expected->Q(r.number).toDouble();
    auto c = fresh(r.type);
    for (const Sets& sets : r.before) EXPECT_FALSE(calculate(*c, sets).thrown);
    const int earlier = c->nCalculations.value;
    EXPECT_FALSE(calculate(*c, r.last).thrown);
    // The last calculation counts among the case's earlier ones (none where an input was
    // refused): on the new case's path what the new case's counts, else at least that.
    if (r.newCasePath) {
      EXPECT_EQ(c->nCalculations.value, earlier + expected->nCalculations.value);
    } else {
      EXPECT_GE(c->nCalculations.value, earlier + expected->nCalculations.value);
    }
    if (r.before.size() > 1) {
      EXPECT_GT(earlier, expected->nCalculations.value);
    }
    const std::vector<std::string> d = testplant::differences(testplant::stateOf(*c), want);
    if (!d.empty()) {
      ++off;
      ADD_FAILURE() << testplant::shown(d);
    }
  }
  EXPECT_EQ(off, 0);
}

// A divider's share is a fraction of its inlet: it publishes [0, 1], the range through which
// a case's set and its studies refuse a value before anything is calculated from it (the
// RTSC plant with its recycle took TEE.outSplit[0] = 1.5 and calculated it).
TEST_F(PlantRecalculation, ADividerShareOutsideZeroOneIsRefusedWhenSet) {
  auto c = fresh("Tovrin2010Fig7b");
  const auto* share = dynamic_cast<const Quantity*>(&c->Q("TEE.outSplit[0]"));
  ASSERT_NE(share, nullptr);
  ASSERT_TRUE(share->range().has_value());
  EXPECT_EQ(share->range()->text(), "[0, 1]");
  struct Row {
    double value;
    bool taken;
  };
  const Row rows[] = {{0.0, true},   {0.08, true},          {1.0, true},    {1.5, false},
                      {-0.1, false}, {std::nan(""), false}, {1e-300, true}, {1.0 + 1e-12, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(share->range()->contains(r.value), r.taken);
  }
}

// A calculation leaves the streams its units scaled at the flash mode "PH"; the next one
// would start them from their enthalpy, within the flash's tolerance of a new case's state but
// not on it (the counter-current cascade recalculated unchanged would end 613 numbers off by
// 1e-8, an error fewer). A start as new puts every stream at a new stream's "PT", the torn copies
// and the modules' inner streams included, but the plant's own feeds, whose mode the user
// sets.
TEST_F(PlantRecalculation, AStartAsNewPutsTheStreamsAtANewStreamsFlashMode) {
  auto c = fresh("Tovrin2010Fig7aCounterflow");
  calculate(*c, {});
  auto byMode = [&c] {
    std::vector<std::string> ph;
    std::function<void(Node&)> walk = [&](Node& node) {
      for (Node& child : node.children()) {
        if (const auto* s = dynamic_cast<const Stream*>(&child); s && s->flashoption.value == "PH")
          ph.push_back(s->fullTag());
        walk(child);
      }
    };
    walk(*c);
    return ph;
  };
  EXPECT_GT(byMode().size(), 10u);
  c->S("FEED.flashoption") = "PH";
  Orvan::Multistage::startAsNew(*c);
  EXPECT_EQ(byMode(), std::vector<std::string>{"CS:FEED"});
  EXPECT_TRUE(c->isPristine());
  EXPECT_EQ(c->NITER.value, -1);
}

namespace {
// The starts a calculation reads before it writes them, by path: every quantity of each torn
// copy of the plant's own (a multi-stage module seeds its own on its first pass), the
// temperature and composition of every other stream (a stream left without flow publishes the
// composition it holds), and each value one of the plant's equations sets.
std::map<std::string, double> startsOf(FlowSheet& plant) {
  std::map<std::string, double> starts;
  auto take = [&starts](Object& o) {
    for (const Quantity& q : o.quantities()) starts[o.fullTag() + "." + q.tag()] = q.toDouble();
  };
  std::function<void(Node&)> walk = [&](Node& node) {
    for (Node& child : node.children()) {
      if (auto* s = dynamic_cast<Stream*>(&child)) {
        if (s->cutsource.value.empty()) {
          starts[s->fullTag() + ".T"] = s->T.toDouble();
          // A torn stream's original is its unit's outlet to the sink, written before read.
          if (s->cutdest.value.empty())
            for (int i = 0; i < NCOMPONENTS; ++i)
              starts[s->fullTag() + ".x[" + std::to_string(i) + "]"] =
                  s->Q("Tphase.x", i).toDouble();
        } else if (&node == &plant) {
          take(*s);
          for (Node& phase : s->children())
            if (auto* o = dynamic_cast<Object*>(&phase)) take(*o);
        }
      }
      walk(child);
    }
  };
  walk(plant);
  for (const Assignment* a : plant.assignments())
    if (const auto* q = dynamic_cast<const Quantity*>(a->LHSP))
      if (const auto* owner = dynamic_cast<const Item*>(q->parent()))
        starts[owner->fullTag() + "." + q->tag()] = q->toDouble();
  return starts;
}
}  // namespace

// A recalculated plant builds no new plant of its type: each class puts back its own starts.
// Under a type name the factory cannot build, the plant calculates after another input and
// back to the numbers and errors of a new case of its registered type (a calculation that
// builds a set-up plant of its type to take its starts from throws here).
TEST_F(PlantRecalculation, APlantTheFactoryCannotBuildCalculatesAgainAsANewOne) {
  struct Row {
    const char* type;
    std::function<std::unique_ptr<FlowSheet>(const Orvan::Persistency::Defaults&)> make;
    Sets away;
    Sets back;
  };
  auto unlisted = [](auto tag) {
    using P = typename decltype(tag)::type;
    return [](const Orvan::Persistency::Defaults& d) -> std::unique_ptr<FlowSheet> {
      return std::make_unique<testplant::Unlisted<P>>(d);
    };
  };
  const Row rows[] = {
      {"Tovrin2010Fig11",
       unlisted(std::type_identity<Tovrin2010Fig11>{}),
       {{"k2", 0.9}},
       {{"k2", 0.65}}},
      {"Tovrin2010Fig7b",
       unlisted(std::type_identity<Tovrin2010Fig7b>{}),
       {{"GM.A", 5375000.0}},
       {{"GM.A", 4300000.0}}},
      {"Yelmask2010Fig2",
       unlisted(std::type_identity<Yelmask2010Fig2>{}),
       {{"A", 28000.0}},
       {{"A", 2800.0}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    auto expected = fresh(r.type);
    const Outcome own = calculate(*expected, r.back);
    ASSERT_FALSE(own.thrown) << own.thrownText;
    auto c = r.make(Orvan::Persistency::Defaults("CS", "plant"));
    ASSERT_FALSE(NodeFactory::registered(c->type()));
    testing::internal::CaptureStdout();
    c->setup();
    testing::internal::GetCapturedStdout();
    for (const Sets& sets : {Sets{}, r.away, r.back}) {
      const Outcome o = calculate(*c, sets);
      ASSERT_FALSE(o.thrown) << o.thrownText;
    }
    const std::vector<std::string> d =
        testplant::differences(testplant::stateOf(*c), testplant::stateOf(*expected));
    EXPECT_TRUE(d.empty()) << testplant::shown(d);
  }
}

// The starts a calculation reads first are a new plant's after any history: a plant
// calculated at another input and back, then started as new, holds every torn copy's state,
// every stream's temperature and composition and every value its equations
// set where a new plant of its type holds them after its setup (without a start of its own,
// each would hold the last calculation's: the recycle's copy, the module areas).
TEST_F(PlantRecalculation, AStartAsNewHoldsEveryStartOfANewPlant) {
  struct Row {
    const char* type;
    Set away;
    std::size_t atLeast;  // starts compared
  };
  const Row rows[] = {
      {"Tovrin2010Fig11", {"k2", 0.9}, 60},    {"Tovrin2010Fig7b", {"GM.A", 5375000.0}, 60},
      {"Yelmask2010Fig2", {"A", 28000.0}, 30}, {"Upgrading", {"A", 1e5}, 30},
      {"Pelgo2010Fig6b", {"k1", 0.5}, 20},     {"Benchmark", {"BiogasClean:Tphase.ndot", 0.1}, 3},
  };
  int off = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    auto c = fresh(r.type);
    const double start = c->Q(r.away.path).toDouble();
    calculate(*c, {r.away});
    calculate(*c, {{r.away.path, start}});
    Orvan::Multistage::startAsNew(*c);
    const std::map<std::string, double> got = startsOf(*c);
    // A new plant as its setup leaves it; its equations exist once it has calculated.
    auto n = fresh(r.type);
    std::map<std::string, double> want = startsOf(*n);
    for (const Assignment* a : c->assignments())
      if (const auto* q = dynamic_cast<const Quantity*>(a->LHSP))
        if (const auto* owner = dynamic_cast<const Item*>(q->parent())) {
          const std::string path = owner->fullTag() + "." + q->tag();
          // The path within the plant: less the plant's tag "CS" and its separator.
          want[path] = n->Q(path.substr(3).c_str()).toDouble();
        }
    EXPECT_GE(want.size(), r.atLeast);
    for (const auto& [path, w] : want) {
      const auto it = got.find(path);
      ASSERT_NE(it, got.end()) << path;
      const double g = it->second;
      if (!(g == w || std::fabs(g - w) <= 1e-12 * std::max(std::fabs(g), std::fabs(w)))) {
        ++off;
        ADD_FAILURE() << path << " " << g << " against " << w;
      }
    }
  }
  EXPECT_EQ(off, 0);
}

// The liquid-ring vacuum pump: its units and streams new and restored, the settings of its
// set-up and of every pass, its compression ratio from the stream on its first inlet, its
// refusals, and a wet vacuum gas compressed inside a flowsheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CompositesTesting.h"
#include "orvan/flowsheet/LiquidRingVacuumPump.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testcomposites::contains;

namespace {

class LiquidRingVacuumPumpTest : public testflowsheet::WithSheet {
protected:
  static std::unique_ptr<LiquidRingVacuumPump> pump(const Defaults& options = Defaults("LRVP",
                                                                                       "pump")) {
    return testcomposites::create<LiquidRingVacuumPump>(options);
  }
  // The pump as unit "LRVP" between the feeds GAS and MAKEUP and the products OUT and LIQ.
  static std::unique_ptr<TestSheet> sheet() {
    auto fs = testflowsheet::newSheet();
    fs->addUnit("LiquidRingVacuumPump", Defaults("LRVP", "pump"));
    fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("GAS"), "source", "out", "LRVP",
                  "in1");
    fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("MAKEUP"), "source", "out",
                  "LRVP", "in2");
    fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("OUT"), "LRVP", "out1", "sink",
                  "in");
    fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("LIQ"), "LRVP", "out2", "sink",
                  "in");
    return fs;
  }
  const std::set<std::string> units = {"COMPRV", "DRUM2", "TEE",    "HX",
                                       "MIX1",   "DRUM1", "COMPRL", "MIX2"};
  const std::vector<std::string> streams = {"S02", "S02V", "S02L", "S03V", "S03L", "S03", "S05",
                                            "S07", "S08",  "S01",  "S00",  "S04",  "S06"};
  std::set<std::string> contents(bool torn) const {
    std::set<std::string> all = units;
    all.insert(streams.begin(), streams.end());
    all.insert({"source", "sink"});
    if (torn) all.insert("S08bis");
    return all;
  }
};

}  // namespace

TEST_F(LiquidRingVacuumPumpTest, UnitsStreamsAndPorts) {
  auto p = pump();
  EXPECT_EQ(childTags(*p), contents(false));
  EXPECT_EQ(ends(*p, "S03V"), "COMPRV:out1 -> MIX2:in1");
  EXPECT_EQ(ends(*p, "S03L"), "COMPRL:out1 -> MIX2:in2");
  EXPECT_EQ(ends(*p, "S00"), "source:out2 -> MIX2:in3");
  EXPECT_EQ(ends(*p, "S08"), "HX:out1 -> MIX1:in2");
  EXPECT_EQ(ends(*p, "S02V"), "DRUM1:out1 -> COMPRV:in1");
  EXPECT_EQ(ends(*p, "S06"), "TEE:out1 -> sink:in2");
  EXPECT_EQ(p->inletTag(0), "S01");
  EXPECT_EQ(p->inletTag(1), "S00");
  EXPECT_EQ(p->outletTag(0), "S04");
  EXPECT_EQ(p->outletTag(1), "S06");
  EXPECT_EQ(p->maxNIn.value, 2);
  EXPECT_EQ(p->maxNOut.value, 2);
  EXPECT_TRUE(p->synonyms.empty());
  EXPECT_EQ(p->at("COMPRL").type(), "Pump");
  EXPECT_EQ(p->at("COMPRL").iconName(false).find("Compressor") != std::string::npos, true);
  EXPECT_DOUBLE_EQ(p->at("COMPRL").iconWidth(), 62);
  EXPECT_DOUBLE_EQ(p->at("COMPRL").iconHeight(), 81.499969);
  EXPECT_TRUE(p->P.input() && p->T.input() && p->purge.input());
  EXPECT_TRUE(p->cr.output() && p->We.output());
  EXPECT_EQ(p->sequential(), 100);
  EXPECT_FALSE(p->supportsSimultaneous());
  EXPECT_EQ(p->type(), "LiquidRingVacuumPump");
}

TEST_F(LiquidRingVacuumPumpTest, SetupAndPassSettings) {
  auto p = pump();
  p->setup();
  EXPECT_EQ(childTags(*p), contents(true));
  EXPECT_EQ(p->S("S08.flowoption"), "Mx");
  EXPECT_NEAR(p->Q("S08:Tphase.mdot").toDouble(), 5000.0 / 3600.0, 1e-12);
  // The ring is water, component 2 of the kernel's list.
  for (int i = 0; i < NCOMPONENTS; ++i)
    EXPECT_EQ(p->Q("S08:Tphase.x", i).toDouble(), i == 2 ? 1.0 : 0.0) << i;
  EXPECT_EQ(ends(*p, "S08"), "HX:out1 -> sink:in3");
  EXPECT_EQ(ends(*p, "S08bis"), "source:out3 -> MIX1:in2");
  EXPECT_EQ(p->cuts().size(), 1u);
  EXPECT_EQ(p->S("COMPRV.option"), "P");
  EXPECT_EQ(p->S("DRUM1.option"), "DH");
  // DRUM2 delivers at the discharge pressure, whatever the make-up's.
  EXPECT_EQ(p->S("DRUM2.option"), "PH");
  EXPECT_EQ(p->S("HX.option"), "DT");
  for (const char* path :
       {"COMPRV.deltas", "DRUM1.deltaP", "DRUM1.duty", "DRUM2.deltaP", "DRUM2.duty", "HX.deltaP"}) {
    EXPECT_EQ(p->Q(path).toDouble(), 0.0) << path;
    EXPECT_TRUE(p->Q(path).input()) << path;
  }

  p->pre(Calculatable::sequential, 0);
  for (const char* path : {"S08bis.P", "COMPRV.P", "COMPRL.P", "DRUM2.P"})
    EXPECT_NEAR(p->Q(path).toDouble(), 101325.0, 1e-9) << path;
  for (const char* path : {"S08bis.T", "HX.T"})
    EXPECT_NEAR(p->Q(path).toDouble(), 278.15, 1e-12) << path;
  EXPECT_NEAR(p->Q("TEE.outSplit", 0).toDouble(), 0.1, 1e-15);
}

// Without water in the list the ring starts as the first component.
TEST_F(LiquidRingVacuumPumpTest, RingOfTheFirstComponentWithoutWater) {
  components.clear();
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::O2("O2", true));
  auto p = pump();
  p->setup();
  EXPECT_EQ(p->Q("S08:Tphase.x", 0).toDouble(), 1.0);
  EXPECT_EQ(p->Q("S08:Tphase.x", 1).toDouble(), 0.0);
}

// cr from the stream the enclosing flowsheet attaches to inlet 0; a pump of its own has none.
TEST_F(LiquidRingVacuumPumpTest, CompressionRatioFromTheFirstInlet) {
  auto fs = sheet();
  fs->setup();
  auto& p = dynamic_cast<LiquidRingVacuumPump&>(fs->at("LRVP"));
  streamAt(*fs, "GAS").P = Value(10132.5, "Pa");
  p.Q("COMPRV.We") = Value(300.0, "W");
  // The liquid pump books the work it takes as negative (its pressure drop, inlet less
  // outlet, is), the compressor as positive: both are taken.
  p.Q("COMPRL.We") = Value(-20.0, "W");
  p.post(Calculatable::sequential, 0);
  EXPECT_NEAR(p.cr.toDouble(), 10.0, 1e-12);
  EXPECT_NEAR(p.We.toDouble(), 320.0, 1e-12);
  EXPECT_EQ(p.nCalculations.value, 1);

  auto alone = pump();
  alone->setup();
  std::string message = errorOf([&] { alone->post(Calculatable::sequential, 0); });
  EXPECT_TRUE(contains(message, "the inlet is not connected")) << message;
  EXPECT_TRUE(contains(message, "LiquidRingVacuumPump::post")) << message;
  message = errorOf([&] { alone->go(Calculatable::simultaneous, 0); });
  EXPECT_TRUE(contains(message, "Simultaneous mode not supported")) << message;
}

// A set-up pump stored and restored: the same units, streams and one cut, no second copy.
TEST_F(LiquidRingVacuumPumpTest, RestoredWithoutSecondCopyOrCut) {
  auto p = pump();
  p->setup();
  p->P = Value(120000.0, "Pa");
  MemoryPersistency store;
  auto back = testcomposites::restore(*p, store);
  EXPECT_EQ(childTags(*back), contents(true));
  EXPECT_EQ(back->cuts().size(), 1u);
  EXPECT_EQ(ends(*back, "S08bis"), "source:out3 -> MIX1:in2");
  EXPECT_NEAR(back->P.toDouble(), 120000.0, 1e-9);
  EXPECT_EQ(back->maxNIn.value, 2);
  EXPECT_EQ(back->maxNOut.value, 2);
  EXPECT_EQ(back->S("HX.option"), "DT");
}

// Air saturated with water at 0.1 bar drawn to 1 atm: the ring loop converges, the discharge
// gas leaves at 1 atm, cr is 10 and the machines draw power. The pump solves itself
// sequentially only, also when the enclosing sheet is solved simultaneously: there the pump
// is one block whose own passes run at every evaluation of the sheet's equations, and none of
// its equations join the sheet's system.
TEST_F(LiquidRingVacuumPumpTest, WetVacuumGasInsideAFlowsheet) {
  for (bool simultaneous : {false, true}) {
    SCOPED_TRACE(simultaneous ? "enclosing sheet simultaneous" : "enclosing sheet sequential");
    auto fs = sheet();
    fs->simultaneous = simultaneous;
    fs->setup();
    // The make-up keeps the ring near its first 5000 kg/h at the purge of 0.1.
    const double G = 0.001, M = 0.0086;
    // CO2, CH4, H2O, N2, O2
    testrouting::setState(streamAt(*fs, "GAS"), 10132.5, 300.0, G, {0.0, 0.0, 0.1, 0.711, 0.189});
    testrouting::setState(streamAt(*fs, "MAKEUP"), 101325.0, 290.0, M, {0.0, 0.0, 1.0, 0.0, 0.0});
    fs->calculate(0);
    auto& p = dynamic_cast<LiquidRingVacuumPump&>(fs->at("LRVP"));
    EXPECT_TRUE(p.errors.value.empty()) << p.errors.value.front();
    EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
    EXPECT_NEAR(p.cr.toDouble(), 10.0, 1e-9);
    EXPECT_GT(p.We.toDouble(), 0.0);
    // The discharge pressure P, 1 atm.
    EXPECT_NEAR(streamAt(*fs, "OUT").P.toDouble(), 101325.0, 1e-6);
    // Every component that enters leaves, to the closure of the torn ring, which carries about
    // ten times the flow through the pump.
    Stream& out = streamAt(*fs, "OUT");
    Stream& liq = streamAt(*fs, "LIQ");
    for (int i : {2, 3, 4}) {
      const double in = testrouting::componentFlow(streamAt(*fs, "GAS"), i) +
                        testrouting::componentFlow(streamAt(*fs, "MAKEUP"), i);
      EXPECT_NEAR(testrouting::componentFlow(out, i) + testrouting::componentFlow(liq, i), in,
                  5e-4 * (G + M))
          << i;
    }
    if (simultaneous) {
      // The sheet's unknowns are those of its two feeds alone.
      EXPECT_EQ(fs->size(), streamAt(*fs, "GAS").objectiveFunction()->size() +
                                streamAt(*fs, "MAKEUP").objectiveFunction()->size());
      EXPECT_GE(fs->NITER.value, 0);
    }
  }
}

// The pump ahead of a mixer in a sheet solved simultaneously: after a new vacuum gas the
// second calculation goes straight to the Newton solve, in which the pump solves itself at
// every evaluation and the mixer's outlet follows it.
TEST_F(LiquidRingVacuumPumpTest, AMixerAfterThePumpFollowsANewGasInTheNewtonSolve) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("LiquidRingVacuumPump", Defaults("LRVP", "pump"));
  fs->addUnit("Mixer", testflowsheet::unit("MIX"));
  fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("GAS"), "source", "out", "LRVP",
                "in1");
  fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("MAKEUP"), "source", "out", "LRVP",
                "in2");
  fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("OUT"), "LRVP", "out1", "MIX",
                "in");
  fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("LIQ"), "LRVP", "out2", "MIX",
                "in");
  fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("ALL"), "MIX", "out", "sink", "in");
  fs->setup();
  const double M = 0.0086;
  testrouting::setState(streamAt(*fs, "MAKEUP"), 101325.0, 290.0, M, {0.0, 0.0, 1.0, 0.0, 0.0});
  for (double G : {0.001, 0.0015}) {
    SCOPED_TRACE(G);
    // CO2, CH4, H2O, N2, O2
    testrouting::setState(streamAt(*fs, "GAS"), 10132.5, 300.0, G, {0.0, 0.0, 0.1, 0.711, 0.189});
    fs->calculate(0);
    auto& p = dynamic_cast<LiquidRingVacuumPump&>(fs->at("LRVP"));
    EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
    EXPECT_TRUE(p.errors.value.empty()) << p.errors.value.front();
    EXPECT_NEAR(p.cr.toDouble(), 10.0, 1e-9);
    Stream& all = streamAt(*fs, "ALL");
    EXPECT_NEAR(all.P.toDouble(), 101325.0, 1e-6);
    // The mixer's outlet carries what the pump delivers, and so everything that enters.
    for (int i : {2, 3, 4}) {
      EXPECT_NEAR(testrouting::componentFlow(all, i),
                  testrouting::componentFlow(streamAt(*fs, "OUT"), i) +
                      testrouting::componentFlow(streamAt(*fs, "LIQ"), i),
                  1e-9 * (G + M))
          << i;
      EXPECT_NEAR(testrouting::componentFlow(all, i),
                  testrouting::componentFlow(streamAt(*fs, "GAS"), i) +
                      testrouting::componentFlow(streamAt(*fs, "MAKEUP"), i),
                  5e-4 * (G + M))
          << i;
    }
  }
}

// Without gas on the vacuum side the ring circulates at the discharge pressure: nothing is
// compressed or pumped, the pump says so, and its products still leave at P. With gas again
// the pump works as a fresh one does.
TEST_F(LiquidRingVacuumPumpTest, WithoutGasNoWorkAndAWarning) {
  auto fs = sheet();
  fs->setup();
  auto& p = dynamic_cast<LiquidRingVacuumPump&>(fs->at("LRVP"));
  p.P = Value(1.2e5, "Pa");
  const std::string warning = "no gas flow on the vacuum side: nothing to compress";
  testrouting::setState(streamAt(*fs, "MAKEUP"), 101325.0, 290.0, 0.0086, {0.0, 0.0, 1.0, 0.0, 0.0});
  for (double G : {0.0, 0.001, 0.0}) {
    SCOPED_TRACE(G);
    testrouting::setState(streamAt(*fs, "GAS"), 10132.5, 300.0, G, {0.0, 0.0, 0.1, 0.711, 0.189});
    fs->calculate(0);
    EXPECT_TRUE(p.errors.value.empty()) << p.errors.value.front();
    EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
    const bool warned = std::find(p.warnings.value.begin(), p.warnings.value.end(), warning) !=
                        p.warnings.value.end();
    EXPECT_EQ(warned, G == 0.0);
    if (G == 0.0) {
      EXPECT_EQ(p.Q("COMPRV.We").toDouble(), 0.0);
      EXPECT_NEAR(p.We.toDouble(), 0.0, 1e-9);
    } else {
      EXPECT_GT(p.Q("COMPRV.We").toDouble(), 0.0);
    }
    EXPECT_NEAR(streamAt(*fs, "OUT").P.toDouble(), 1.2e5, 1e-6);
    EXPECT_NEAR(streamAt(*fs, "LIQ").P.toDouble(), 1.2e5, 1e-6);
  }
}

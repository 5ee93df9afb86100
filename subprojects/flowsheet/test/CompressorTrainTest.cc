// The compression stage and the intercooled compressor trains: their children and ports, the
// stage pressures a train derives from its overall ratio, the flags after set-up, the sums
// after a pass, a two-stage compression of nitrogen worked out by hand, a wet gas leaving its
// condensate on "liqout", and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/flowsheet/CompressionStage.h"
#include "orvan/flowsheet/MultiCompressorIntercooled.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testrouting::setState;
using testrouting::total;

namespace {

const std::vector<double> nitrogen = {0.0, 0.0, 0.0, 1.0, 0.0};

class CompressorTrainTest : public testflowsheet::WithSheet {
protected:
  // A parent flowsheet: FEED -> train K, its "gasout" to GAS and its "liqout" to LIQ.
  void train(const std::string& type, const Defaults& options = Defaults("K", "train")) {
    fs = testflowsheet::newSheet();
    fs->addUnit(type, options);
    fs->addStream("StreamVapor", testflowsheet::stream("FEED"), "source", "out", "K", "in");
    fs->addStream("StreamVapor", testflowsheet::stream("GAS"), "K", "gasout", "sink", "in");
    fs->addStream("StreamLiquid", testflowsheet::stream("LIQ"), "K", "liqout", "sink", "in");
  }
  template <int N>
  MultiCompressorIntercooled<N>& k() {
    return dynamic_cast<MultiCompressorIntercooled<N>&>(fs->at("K"));
  }
  std::unique_ptr<TestSheet> fs;
};

}  // namespace

TEST_F(CompressorTrainTest, CompressionStageUnitsStreamsAndPorts) {
  std::unique_ptr<Node> node(NodeFactory().create("CompressionStage", Defaults("CS", "stage"), 0,
                                                  nullptr, nullptr, nullptr));
  auto* cs = dynamic_cast<CompressionStage*>(node.get());
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->type(), "CompressionStage");
  EXPECT_EQ(childTags(*cs),
            (std::set<std::string>{"C", "COOL", "S02", "S03", "S04", "S05", "sink", "source"}));
  EXPECT_EQ(cs->at("C").type(), "Compressor");
  EXPECT_EQ(cs->at("COOL").description(), "Intercooler");
  EXPECT_EQ(ends(*cs, "S03"), "C:out1 -> COOL:in1");
  EXPECT_EQ(ends(*cs, "S02"), "source:out1 -> C:in1");
  EXPECT_EQ(ends(*cs, "S04"), "COOL:out1 -> sink:in1");
  EXPECT_EQ(ends(*cs, "S05"), "COOL:out2 -> sink:in2");
  EXPECT_EQ(cs->inletTag(0), "S02");
  EXPECT_EQ(cs->outletTag(0), "S04");
  EXPECT_EQ(cs->outletTag(1), "S05");
  EXPECT_EQ(cs->maxNIn.value, 1);
  EXPECT_EQ(cs->maxNOut.value, 2);
  // The stage leaves its units' specifications alone.
  cs->Q("C.P") = Value(4e5, "Pa");
  cs->setup();
  cs->pre(Calculatable::sequential, 0);
  cs->post(Calculatable::sequential, 0);
  EXPECT_NEAR(cs->Q("C.P").toDouble(), 4e5, 0.0);
  // The downcast the trains use refuses any other unit.
  const std::string message = errorOf([&] { my_cast<CompressionStage*>(&cs->at("C"), "probe"); });
  EXPECT_NE(message.find("C"), std::string::npos);
  EXPECT_NE(message, "no error");
}

TEST_F(CompressorTrainTest, TrainStructureVariablesAndFlags) {
  train("MultiCompressorIntercooled3");
  auto& t = k<3>();
  EXPECT_EQ(t.type(), "MultiCompressorIntercooled3");
  EXPECT_EQ(t.nStage.value, 3);
  EXPECT_EQ(childTags(t),
            (std::set<std::string>{"A[0]", "A[1]", "B[0]", "B[1]", "B[2]", "FEED", "MIX", "OUT1",
                                   "OUT2", "S[0]", "S[1]", "S[2]", "sink", "source"}));
  EXPECT_EQ(t.at("S[2]").type(), "CompressionStage");
  EXPECT_EQ(ends(t, "A[1]"), "S[1]:out1 -> S[2]:in1");
  EXPECT_EQ(t.at("A[1]").description(), "stream from stage 1 to stage 2");
  // The crossflows enter the mixer in stage order.
  EXPECT_EQ(ends(t, "B[0]"), "S[0]:out2 -> MIX:in1");
  EXPECT_EQ(ends(t, "B[1]"), "S[1]:out2 -> MIX:in2");
  EXPECT_EQ(ends(t, "B[2]"), "S[2]:out2 -> MIX:in3");
  EXPECT_EQ(ends(t, "OUT1"), "S[2]:out1 -> sink:in1");
  EXPECT_EQ(ends(t, "OUT2"), "MIX:out1 -> sink:in2");
  EXPECT_EQ(t.at("OUT1").description(), "product from stage 2");
  EXPECT_EQ(t.iconName(false), "MultiStage.svg");
  EXPECT_EQ(t.maxNIn.value, 1);
  EXPECT_EQ(t.maxNOut.value, 2);
  // Ports by synonym: GAS and LIQ sit on out1 and out2.
  EXPECT_EQ(ends(*fs, "GAS"), "K:out1 -> sink:in1");
  EXPECT_EQ(ends(*fs, "LIQ"), "K:out2 -> sink:in2");

  EXPECT_NEAR(t.T.toDouble(), 373.15, 1e-12);
  EXPECT_NEAR(t.P.toDouble(), 1101325.0, 1e-6);
  EXPECT_NEAR(t.etaM.toDouble(), 0.9, 0.0);
  fs->setup();
  EXPECT_TRUE(exists("K_Q1.dot"));
  EXPECT_TRUE(t.T.input() && t.P.input());
  for (const Quantity* q : {&t.We, &t.duty, &t.theta, &t.etaM, &t.etaE, &t.cr})
    EXPECT_TRUE(q->output()) << q->tag();
  EXPECT_EQ(t.sequential(), 3);
}

// Feed at 101325 Pa, discharge at 10 barg: cr = 1101325 / 101325 = 10.869; two stages of
// sqrt(cr) = 3.2969 discharge at 334.05 kPa, three stages of cr^(1/3) = 2.2151 at 224.45 and
// 497.18 kPa; the last stage reaches the discharge pressure.
TEST_F(CompressorTrainTest, StagePressuresFromTheOverallRatio) {
  struct Case {
    const char* type;
    std::vector<double> pressures;  // kPa
  };
  const Case cases[] = {{"MultiCompressorIntercooled1", {1101.325}},
                        {"MultiCompressorIntercooled2", {334.05, 1101.325}},
                        {"MultiCompressorIntercooled3", {224.45, 497.18, 1101.325}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    train(c.type);
    setState(streamAt(*fs, "FEED"), 101325.0, 300.0, 0.01, nitrogen);
    auto& t = dynamic_cast<MultiStageOneTwo&>(fs->at("K"));
    // Whatever a stage held before is overwritten.
    t.Q("S[0]:C.theta") = Value(0.5);
    t.S("S[0]:C.option") = "D";
    t.Q("T") = Value(310.0, "K");
    t.Q("theta") = Value(0.75);
    t.pre(Calculatable::sequential, 0);
    EXPECT_NEAR(t.Q("cr").toDouble(), 10.869, 0.001);
    for (std::size_t i = 0; i < c.pressures.size(); ++i) {
      const std::string s = t.stagename(static_cast<int>(i));
      EXPECT_NEAR(t.Q(s + ":C.P").toDouble() / 1000.0, c.pressures[i], 0.01) << s;
      EXPECT_NEAR(t.Q(s + ":COOL.P").toDouble(), t.Q(s + ":C.P").toDouble(), 0.0);
      EXPECT_NEAR(t.Q(s + ":COOL.T").toDouble(), 310.0, 0.0);
      EXPECT_NEAR(t.Q(s + ":C.theta").toDouble(), 0.75, 0.0);
      EXPECT_NEAR(t.Q(s + ":C.etaE").toDouble(), 0.9, 0.0);
      EXPECT_EQ(t.S(s + ":C.option"), "P");
    }
  }
}

// Nitrogen as an ideal gas, 0.01 kmol/s at 1 bar and 300 K, to 9 bar in two stages of ratio
// 3, cooled back to 300 K after each. With cp about 29.12 J/(mol K) (cp/R = 3.502):
//   Tis = 300 * 3^(R/cp) = 410.6 K, Wfis = n cp (Tis - 300) = 10 * 29.12 * 110.6 = 32.2 kW
// per stage (the same for both: the ideal gas enters each at 300 K). theta 1, etaM = etaE
// = 0.9: We = 2 Wfis / 0.81 = 79.5 kW; each intercooler removes Wfis: duty = 64.4 kW (within
// 1.5 %). The gas leaves at 9 bar and 300 K; nothing condenses.
TEST_F(CompressorTrainTest, TwoStageNitrogenTrainByHand) {
  train("MultiCompressorIntercooled2");
  auto& t = k<2>();
  t.P = Value(9e5, "Pa");
  t.T = Value(300.0, "K");
  fs->setup();
  setState(streamAt(*fs, "FEED"), 1e5, 300.0, 0.01, nitrogen);
  fs->go(Calculatable::sequential, 0);
  const double cp = 29.12, R = 8.314462618;
  const double Tis = 300.0 * std::pow(3.0, R / cp);
  const double Wfis = 10.0 * cp * (Tis - 300.0);
  EXPECT_NEAR(Wfis, 32200.0, 100.0);
  EXPECT_NEAR(t.cr.toDouble(), 9.0, 1e-12);
  EXPECT_NEAR(t.Q("S[0]:C.P").toDouble(), 3e5, 1e-6);
  EXPECT_NEAR(t.Q("S[0]:C.Tis").toDouble(), Tis, 1.5);
  EXPECT_NEAR(t.Q("S[1]:C.Tis").toDouble(), Tis, 1.5);
  EXPECT_NEAR(t.We.toDouble(), 2.0 * Wfis / 0.81, 0.015 * 2.0 * Wfis / 0.81);
  EXPECT_NEAR(t.duty.toDouble(), 2.0 * Wfis, 0.015 * 2.0 * Wfis);
  EXPECT_NEAR(t.We.toDouble(), t.Q("S[0]:C.We").toDouble() + t.Q("S[1]:C.We").toDouble(), 1e-9);
  const Stream& gas = streamAt(*fs, "GAS");
  EXPECT_NEAR(gas.P.toDouble(), 9e5, 1e-3);
  EXPECT_NEAR(gas.T.toDouble(), 300.0, 1e-6);
  EXPECT_NEAR(total(const_cast<Stream&>(gas)).ndot.toDouble(), 0.01, 1e-9);
  EXPECT_NEAR(total(streamAt(*fs, "LIQ")).ndot.toDouble(), 0.0, 1e-9);

  // post sums afresh: two in a row give the same totals.
  const double We = t.We.toDouble(), duty = t.duty.toDouble();
  t.post(Calculatable::sequential, 0);
  t.post(Calculatable::sequential, 0);
  EXPECT_EQ(t.We.toDouble(), We);
  EXPECT_EQ(t.duty.toDouble(), duty);
}

// The kernel's wet gas (5.8 % water) at 1 bar and 330 K, to 10 barg in two stages with the
// intercoolers at 313.15 K: water (vapour pressure 7.4 kPa there) condenses from 3.3 bar on
// and leaves on "liqout"; the water is conserved.
TEST_F(CompressorTrainTest, WetGasLeavesItsCondensateOnLiqout) {
  train("MultiCompressorIntercooled2");
  auto& t = k<2>();
  t.T = Value(313.15, "K");
  fs->setup();
  setState(streamAt(*fs, "FEED"), 1e5, 330.0, 0.01);
  fs->go(Calculatable::sequential, 0);
  const int water = 2;
  const double in = testrouting::componentFlow(streamAt(*fs, "FEED"), water);
  const double gas = testrouting::componentFlow(streamAt(*fs, "GAS"), water);
  const double liquid = testrouting::componentFlow(streamAt(*fs, "LIQ"), water);
  EXPECT_GT(liquid, 0.5 * in);
  EXPECT_NEAR(gas + liquid, in, 1e-6 * in);
  EXPECT_NEAR(streamAt(*fs, "GAS").P.toDouble(), 1101325.0, 1e-3);
  EXPECT_NEAR(streamAt(*fs, "GAS").T.toDouble(), 313.15, 1e-6);
  EXPECT_GT(t.We.toDouble(), 0.0);
}

TEST_F(CompressorTrainTest, Refusals) {
  // A stage count other than the train's.
  std::string message = errorOf([&] {
    std::unique_ptr<Node>(NodeFactory().create("MultiCompressorIntercooled2",
                                               Defaults("K", "")("nStage", 3), 0, nullptr, nullptr,
                                               nullptr));
  });
  EXPECT_NE(message.find("a 2-stage train can not have nStage 3"), std::string::npos) << message;
  // A feed pressure that is not positive: nothing of the stages changes.
  train("MultiCompressorIntercooled2");
  auto& t = k<2>();
  setState(streamAt(*fs, "FEED"), 1e5, 300.0, 0.01, nitrogen);
  streamAt(*fs, "FEED").P = Value(0.0, "Pa");
  const double before = t.Q("S[0]:C.P").toDouble();
  message = errorOf([&] { t.pre(Calculatable::sequential, 0); });
  EXPECT_NE(message.find("the feed pressure must be positive"), std::string::npos) << message;
  EXPECT_EQ(t.Q("S[0]:C.P").toDouble(), before);
  // No feed at all.
  std::unique_ptr<Node> alone(NodeFactory().create("MultiCompressorIntercooled1", Defaults("K", ""),
                                                   0, nullptr, nullptr, nullptr));
  message = errorOf([&] { dynamic_cast<FlowSheet&>(*alone).pre(Calculatable::sequential, 0); });
  EXPECT_NE(message, "no error");
}

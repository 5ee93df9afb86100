// The composites' own inputs: a bad value (NaN, +-inf, negative, out of range) is refused
// before a pass touches the units, recorded on the composite with its name, value and range,
// and the composite calculates again once the value is put right; and the products a
// composite hands on have phases that add up to their totals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CompositesTesting.h"
#include "orvan/flowsheet/Decanter.h"
#include "orvan/flowsheet/LiquidRingVacuumPump.h"
#include "orvan/flowsheet/MultiStage.h"
#include "orvan/flowsheet/ReboilerCrossFlow.h"
#include "orvan/phases/MassMolar.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testcomposites::contains;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Empty when the phases' fractions add up to 1 and their molar flows to the total.
std::string inconsistency(Stream& s) {
  double fractions = 0.0, flows = 0.0;
  for (Phase::Mass* p : s.phases()) {
    fractions += p->fraction.toDouble();
    flows += dynamic_cast<Phase::MassMolar&>(*p).ndot.toDouble();
  }
  const double total = testrouting::total(s).ndot.toDouble();
  std::string why;
  if (std::fabs(fractions - 1.0) > 1e-9)
    why += s.tag() + ": phase fractions add up to " + testing::PrintToString(fractions) + " ";
  if (std::fabs(flows - total) > 1e-9 * (total + 1e-6))
    why += s.tag() + ": phase flows " + testing::PrintToString(flows) + " against the total " +
           testing::PrintToString(total);
  return why;
}

std::string allErrors(const Model& m) {
  std::string all;
  for (const std::string& e : m.errors.value) all += "[" + e + "]";
  return all;
}

class CompositeInputsTest : public testflowsheet::WithSheet {
protected:
  // The composite as unit "U" of a sheet with the feeds and products of its ports.
  void sheet(const std::string& type, const Defaults& options,
             const std::vector<std::pair<std::string, std::string>>& feeds,
             const std::vector<std::pair<std::string, std::string>>& products) {
    fs = testflowsheet::newSheet();
    fs->addUnit(type, options);
    for (const auto& [tag, streamType] : feeds)
      fs->addStream(streamType, testflowsheet::stream(tag), "source", "out", "U", "in");
    for (const auto& [tag, streamType] : products)
      fs->addStream(streamType, testflowsheet::stream(tag), "U", "out", "sink", "in");
    fs->setup();
  }
  Model& unit() { return dynamic_cast<Model&>(fs->at("U")); }
  // Calculates; the message of an error thrown, else empty.
  std::string calculate() {
    std::string thrown;
    try {
      fs->calculate(0);
    } catch (Error& e) {
      thrown = e.what();
    }
    return thrown;
  }

  struct Bad {
    const char* input;  // the path of the input on the composite
    double value;
  };
  // The total flow and temperature of every product of the sheet.
  std::vector<double> products() {
    std::vector<double> state;
    for (Node& child : fs->children())
      if (auto* s = dynamic_cast<Stream*>(&child); s != nullptr && s->toTAG.value == "sink") {
        state.push_back(testrouting::total(*s).ndot.toDouble());
        state.push_back(s->T.toDouble());
      }
    return state;
  }
  // Each bad value: refused with the input's name on the composite, as a common unit
  // refuses, with nothing thrown out of the sheet's calculation and its products as they
  // were; then the good value again: the composite calculates without an error.
  // The enclosing sheet is solved simultaneously (its Newton solve evaluates the composite),
  // then sequentially (its passes calculate the composite).
  void refusesAndRecovers(const std::vector<Bad>& cases) {
    for (bool simultaneous : {true, false}) {
      SCOPED_TRACE(simultaneous ? "enclosing sheet simultaneous" : "enclosing sheet sequential");
      fs->simultaneous = simultaneous;
      refusesAndRecoversOnce(cases);
    }
  }
  void refusesAndRecoversOnce(const std::vector<Bad>& cases) {
    ASSERT_EQ(calculate(), "");
    ASSERT_EQ(allErrors(unit()), "");
    for (const Bad& c : cases) {
      SCOPED_TRACE(std::string(c.input) + " = " + testing::PrintToString(c.value));
      Value& input = unit().Q(c.input);
      const Value good = input;
      const std::vector<double> before = products();
      ASSERT_FALSE(before.empty());
      input = Value(c.value, good.getUnit());
      EXPECT_EQ(calculate(), "");
      const std::string name = std::string(c.input) + " = ";
      EXPECT_TRUE(contains(allErrors(unit()), name)) << allErrors(unit());
      EXPECT_TRUE(contains(allErrors(unit()), " must lie in ")) << allErrors(unit());
      EXPECT_EQ(products(), before);
      input = good;
      EXPECT_EQ(calculate(), "");
      EXPECT_EQ(allErrors(unit()), "");
      EXPECT_EQ(allErrors(*fs), "");
    }
  }

  std::unique_ptr<TestSheet> fs;
};

}  // namespace

// A decanter at 3.89 bar, 286.6 K and 0.0433 kmol/s: its vapour, a single-phase stream
// inside, must reach the outer two-phase stream as its vapour phase alone, with the outer
// stream's flow. Every product has its phases adding up.
TEST_F(CompositeInputsTest, DecanterProductsConsistentAndXH2ORefused) {
  testcomposites::hydrocarbons();
  sheet("Decanter", Defaults("U", "decanter"), {{"FEED", "StreamIdealLiquidVapor"}},
        {{"PV", "StreamIdealLiquidVapor"},
         {"PL1", "StreamIdealLiquidVapor"},
         {"PL2", "StreamIdealLiquidVapor"}});
  const double F = 0.0433;
  const std::vector<double> x = {0.3, 0.3, 0.1, 0.05, 0.1, 0.05, 0.05, 0.02, 0.03};
  testrouting::setState(streamAt(*fs, "FEED"), 3.89e5, 286.6, F, x);
  ASSERT_EQ(calculate(), "");
  for (const char* p : {"PV", "PL1", "PL2"}) EXPECT_EQ(inconsistency(streamAt(*fs, p)), "") << p;
  EXPECT_GT(testrouting::total(streamAt(*fs, "PV")).ndot.toDouble(), 0.1 * F);
  for (int i = 0; i < 9; ++i) {
    double out = 0.0;
    for (const char* p : {"PV", "PL1", "PL2"})
      out += testrouting::componentFlow(streamAt(*fs, p), i);
    EXPECT_NEAR(out, x[static_cast<std::size_t>(i)] * F, 1e-9 * F) << i;
  }
  // A SEP working at its own 298.15 K would send the liquids out 11.6 K warmer than the drum
  // and miss the decanter's energy balance by 1.34 MW; what is left is the duty of the light
  // liquid's own small flash at the drum's state.
  auto& d = dynamic_cast<Decanter&>(unit());
  const double Hfeed = std::fabs(testrouting::enthalpyFlow(streamAt(*fs, "FEED")));
  for (const char* p : {"PL1", "PL2"})
    EXPECT_NEAR(streamAt(*fs, p).T.toDouble(), streamAt(*fs, "PV").T.toDouble(), 1e-6) << p;
  EXPECT_LT(std::fabs(d.energyBalance().toDouble()), 1e-4 * Hfeed);
  // After a zero feed, flashes of the liquids that keep their empty estimate (Vphase 0.5,
  // Lphase 0.5) would miss the balance by 1.28 MW.
  testrouting::setState(streamAt(*fs, "FEED"), 3.89e5, 286.6, 0.0, x);
  EXPECT_EQ(calculate(), "");
  testrouting::setState(streamAt(*fs, "FEED"), 3.89e5, 286.6, F, x);
  EXPECT_EQ(calculate(), "");
  EXPECT_EQ(allErrors(d), "");
  for (const char* p : {"PV", "PL1", "PL2"}) EXPECT_EQ(inconsistency(streamAt(*fs, p)), "") << p;
  EXPECT_NEAR(streamAt(*fs, "PL1").Q("Tphase.x", "H2O").toDouble(), 0.01, 1e-6);
  EXPECT_LT(std::fabs(d.energyBalance().toDouble()), 1e-2 * Hfeed);
  refusesAndRecovers({{"xH2O", NaN},
                      {"xH2O", Inf},
                      {"xH2O", -Inf},
                      {"xH2O", -0.01},
                      {"xH2O", -0.1},
                      {"xH2O", 1.5}});
}

namespace {
// Gas from the vacuum side, make-up water at 1 atm and 290 K; CO2, CH4, H2O, N2, O2.
void vacuumFeeds(TestSheet& fs, double Pgas, double Tgas, double G, double M) {
  testrouting::setState(dynamic_cast<Stream&>(fs.at("GAS")), Pgas, Tgas, G,
                        {0.0, 0.0, 0.03, 0.78, 0.19});
  testrouting::setState(dynamic_cast<Stream&>(fs.at("MAKEUP")), 101325.0, 290.0, M,
                        {0.0, 0.0, 1.0, 0.0, 0.0});
}
}  // namespace

// Over the range the pump exists for, with the make-up at 1 atm and the discharge up to
// 1.3 bar: every case converges (the torn ring's pressure is not pinned to the discharge
// pressure on every pass, which stops the passes "non decreasing residues" while the ring
// returns at its drum's), the components balance, the liquid pump leaves the ring's
// temperature alone and the products are consistent.
TEST_F(CompositeInputsTest, LiquidRingVacuumPumpConvergesOverItsRange) {
  struct Case {
    double Pgas, Tgas, G, M, P, T, purge;
  };
  const Case cases[] = {
      {5e3, 280.0, 2e-4, 6e-3, 1.0e5, 275.0, 0.05},  {20e3, 300.0, 1e-3, 8e-3, 1.1e5, 290.0, 0.1},
      {50e3, 320.0, 2e-3, 12e-3, 1.3e5, 300.0, 0.2}, {20e3, 300.0, 1e-3, 8e-3, 1.3e5, 300.0, 0.05},
      {5e3, 320.0, 2e-3, 6e-3, 1.2e5, 280.0, 0.2},   {50e3, 280.0, 2e-4, 12e-3, 1.0e5, 300.0, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Pgas) + " Pa gas, discharge " + std::to_string(c.P) +
                 " Pa, purge " + testing::PrintToString(c.purge));
    sheet("LiquidRingVacuumPump", Defaults("U", "pump"),
          {{"GAS", "StreamIdealLiquidVapor"}, {"MAKEUP", "StreamIdealLiquidVapor"}},
          {{"OUT", "StreamIdealLiquidVapor"}, {"LIQ", "StreamIdealLiquidVapor"}});
    auto& p = dynamic_cast<LiquidRingVacuumPump&>(unit());
    p.P = Value(c.P, "Pa");
    p.T = Value(c.T, "K");
    p.purge = Value(c.purge);
    vacuumFeeds(*fs, c.Pgas, c.Tgas, c.G, c.M);
    ASSERT_EQ(calculate(), "");
    EXPECT_EQ(allErrors(p), "");
    EXPECT_LT(p.NITER.value, 50);
    EXPECT_NEAR(p.cr.toDouble(), c.P / c.Pgas, 1e-9 * c.P / c.Pgas);
    // The power the pump takes: its compressor's plus its liquid pump's, which books its
    // work with the sign of its pressure drop (inlet less outlet, negative here).
    EXPECT_LT(p.Q("COMPRL.We").toDouble(), 0.0);
    EXPECT_NEAR(p.We.toDouble(), p.Q("COMPRV.We").toDouble() - p.Q("COMPRL.We").toDouble(),
                1e-9 * p.We.toDouble());
    // Both products leave at the discharge pressure, whatever the make-up's (1 atm).
    for (const char* s : {"OUT", "LIQ"})
      EXPECT_NEAR(streamAt(*fs, s).P.toDouble(), c.P, 1e-9 * c.P) << s;
    // A liquid pump left at its default 298.15 K would heat the ring (by 23 K at a 275 K ring).
    EXPECT_NEAR(p.Q("S03L.T").toDouble(), p.Q("S02L.T").toDouble(), 0.05);
    for (const char* s : {"OUT", "LIQ"}) EXPECT_EQ(inconsistency(streamAt(*fs, s)), "") << s;
    for (int i : {2, 3, 4}) {
      const double in = testrouting::componentFlow(streamAt(*fs, "GAS"), i) +
                        testrouting::componentFlow(streamAt(*fs, "MAKEUP"), i);
      const double out = testrouting::componentFlow(streamAt(*fs, "OUT"), i) +
                         testrouting::componentFlow(streamAt(*fs, "LIQ"), i);
      EXPECT_NEAR(out, in, 1e-7 * (c.G + c.M)) << i;
    }
  }
}

TEST_F(CompositeInputsTest, LiquidRingVacuumPumpRefusesAndRecovers) {
  sheet("LiquidRingVacuumPump", Defaults("U", "pump"),
        {{"GAS", "StreamIdealLiquidVapor"}, {"MAKEUP", "StreamIdealLiquidVapor"}},
        {{"OUT", "StreamIdealLiquidVapor"}, {"LIQ", "StreamIdealLiquidVapor"}});
  vacuumFeeds(*fs, 20e3, 300.0, 1e-3, 8e-3);
  refusesAndRecovers({{"P", NaN},
                      {"P", -1e5},
                      {"P", Inf},
                      {"T", -10.0},
                      {"T", NaN},
                      {"purge", 0.0},
                      {"purge", 1.5},
                      {"purge", NaN}});
}

// A counter-current cascade of three degassing stages: its product A, the vapour outlet of
// the last stage, carried Vphase 1 and Lphase 1.
TEST_F(CompositeInputsTest, CascadeProductsConsistentAndDeltaPRefused) {
  sheet("MultiStage", Defaults("U", "cascade")("nStage", 3)("option[1]", "bottomtop"),
        {{"FA", "StreamIdealLiquidVapor"}, {"FB", "StreamLiquid"}},
        {{"PA", "StreamIdealLiquidVapor"}, {"PB", "StreamLiquid"}});
  testrouting::setState(streamAt(*fs, "FA"), 2e5, 330.0, 0.01, {0.3, 0.5, 0.1, 0.05, 0.05});
  testrouting::setState(streamAt(*fs, "FB"), 2e5, 300.0, 0.02, {0.0, 0.0, 1.0, 0.0, 0.0});
  ASSERT_EQ(calculate(), "");
  auto& ms = dynamic_cast<MultiStage&>(unit());
  for (const char* s : {"A", "A[0]", "A[1]"}) EXPECT_EQ(inconsistency(streamAt(ms, s)), "") << s;
  EXPECT_EQ(inconsistency(streamAt(*fs, "PA")), "");
  EXPECT_GT(testrouting::total(streamAt(*fs, "PA")).ndot.toDouble(), 0.005);
  // A zero flow of FA and FA again: the cascade calculates as before.
  const double before = testrouting::total(streamAt(*fs, "PA")).ndot.toDouble();
  testrouting::setState(streamAt(*fs, "FA"), 2e5, 330.0, 0.0, {0.3, 0.5, 0.1, 0.05, 0.05});
  EXPECT_EQ(calculate(), "");
  testrouting::setState(streamAt(*fs, "FA"), 2e5, 330.0, 0.01, {0.3, 0.5, 0.1, 0.05, 0.05});
  EXPECT_EQ(calculate(), "");
  EXPECT_EQ(allErrors(ms), "");
  EXPECT_NEAR(testrouting::total(streamAt(*fs, "PA")).ndot.toDouble(), before, 1e-9);
  EXPECT_EQ(inconsistency(streamAt(*fs, "PA")), "");
  refusesAndRecovers({{"deltaP[0]", NaN}, {"deltaP[1]", Inf}, {"deltaP[1]", -Inf}});
}

// A two-stage train of nitrogen, 1 to 9 bar: efficiencies above 1 (Wf below the isentropic
// work, entropy falling), NaN pressures and negative temperatures refused by name.
TEST_F(CompositeInputsTest, CompressorTrainRefusesAndRecovers) {
  sheet("MultiCompressorIntercooled2", Defaults("U", "train"), {{"FEED", "StreamVapor"}},
        {{"GAS", "StreamVapor"}, {"LIQ", "StreamLiquid"}});
  unit().Q("P") = Value(9e5, "Pa");
  unit().Q("T") = Value(300.0, "K");
  testrouting::setState(streamAt(*fs, "FEED"), 1e5, 300.0, 0.01, {0.0, 0.0, 0.0, 1.0, 0.0});
  refusesAndRecovers({{"theta", 1.5},
                      {"theta", NaN},
                      {"theta", 0.0},
                      {"etaM", 1.5},
                      {"etaE", -0.1},
                      {"T", -10.0},
                      {"T", Inf},
                      {"P", NaN},
                      {"P", -Inf}});
  // theta 1.5 never reaches a stage.
  Value& theta = unit().Q("theta");
  theta = Value(1.5);
  calculate();
  EXPECT_EQ(unit().Q("S[0]:C.theta").toDouble(), 1.0);
}

TEST_F(CompositeInputsTest, PressureSwingAbsorptionRefusesAndRecovers) {
  testcomposites::syngasComponents();
  sheet("PressureSwingAbsorption", Defaults("U", "purification"),
        {{"FEED", "StreamIdealLiquidVapor"}},
        {{"H2", "StreamIdealLiquidVapor"}, {"OFF", "StreamIdealLiquidVapor"}});
  unit().S("option") = "fixed";
  testrouting::setState(streamAt(*fs, "FEED"), 2e6, 310.0, 0.01,
                        {0.75, 0.01, 0.01, 0.0, 0.03, 0.05, 0.15});
  refusesAndRecovers({{"recovery", 1.5},
                      {"recovery", -0.2},
                      {"recovery", NaN},
                      {"purity", NaN},
                      {"purity", Inf},
                      {"purity", 0.0}});
}

// The two-zone reboiler of its own tests (water near boiling at 3 bar, steam at 5 bar):
// a negative tube count, a zero or NaN length, a negative exit pressure and an exit vapour
// fraction of 1.5 or NaN are refused by name before any zone is written, and the reboiler
// calculates again with coldAlfa back at 0.2.
TEST_F(CompositeInputsTest, ReboilerCrossFlowRefusesAndRecovers) {
  fs = testcomposites::boilingReboiler("U");
  auto& r = dynamic_cast<ReboilerCrossFlow&>(unit());
  refusesAndRecovers({{"coldAlfa", 1.5},
                      {"coldAlfa", NaN},
                      {"N", -10.0},
                      {"N", -100.0},
                      {"L", 0.0},
                      {"L", NaN},
                      {"coldP", -1e5},
                      {"R1f", -1.0},
                      {"de", Inf}});
  EXPECT_NEAR(r.zone(1)->Q("COLD.alfa").toDouble(), 0.2, 1e-12);
  EXPECT_EQ(inconsistency(streamAt(*fs, "BOIL")), "");
}

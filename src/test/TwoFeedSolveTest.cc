// The two-feed testbed cases, single and multi-stage, at inputs that have an answer: they
// calculate it without error, and inputs without one are refused by a name the user set.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "TwoFeedTesting.h"

using testtwofeed::collectErrors;
using testtwofeed::firstError;
using testtwofeed::gpu;
using testtwofeed::presets;
using testtwofeed::TwoFeedCase;

namespace {

bool anyErrorHas(Node& node, const std::string& text) {
  std::vector<std::string> all;
  collectErrors(node, all);
  for (const std::string& e : all)
    if (e.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

// A sweep of next to nothing calculates as no sweep does: the permeate is then the
// permeated gas, which the exchanger books at its solid's temperature, so the permeate's
// approach to the solid sits at 0, where the log-mean temperature difference jumps from
// -0.36 K (approaches of one sign, 1e-11 K apart) to nothing (of opposite signs), so the
// modules exchange at their outlets' approaches: each calculates the tiny sweep as no sweep.
TEST_F(TwoFeedCase, ATinySweepCalculatesAsNoSweep) {
  for (const std::string& preset : presets) {
    auto none = fresh(preset);
    none->Q("PERMEATESWEEP:Tphase.ndot").set(0.0, "kmol/s");
    none->calculate(0);
    ASSERT_EQ(firstError(*none), "") << preset;
    for (double sweep : {1e-12, 1e-9}) {
      SCOPED_TRACE(preset + " " + testing::PrintToString(sweep));
      auto t = fresh(preset);
      t->Q("PERMEATESWEEP:Tphase.ndot").set(sweep, "kmol/s");
      t->calculate(0);
      EXPECT_EQ(firstError(*t), "");
      EXPECT_NEAR(t->Q("GM.stageCut").toDouble(), none->Q("GM.stageCut").toDouble(), 1e-5);
      EXPECT_NEAR(t->Q("PERMEATE.T").toDouble(), none->Q("PERMEATE.T").toDouble(), 1e-3);
    }
  }
}

// A permeate drop of 1 bar on the 1.2 bar sweep leaves 0.2 bar at the permeate product:
// every module calculates it. A counter-current stage that a sequential pass takes below
// the drop would throw "permeate pressure at mid-drop -8000 Pa".
TEST_F(TwoFeedCase, APermeateDropTheSweepHoldsCalculates) {
  for (const std::string& preset : presets) {
    SCOPED_TRACE(preset);
    auto t = fresh(preset);
    t->Q("GM.deltaPpermeate").set(1e5, "Pa");
    ASSERT_NO_THROW(t->calculate(0));
    EXPECT_EQ(firstError(*t), "");
    EXPECT_NEAR(t->Q("PERMEATE.P").toDouble(), 0.2e5, 1e-6);
    EXPECT_GT(t->Q("GM.stageCut").toDouble(), 0.15);
    EXPECT_LT(t->Q("GM.stageCut").toDouble(), 0.3);
  }
}

// A drop that takes the permeate side to no pressure has no answer: refused by the name
// the user set, deltaPpermeate, and nothing is thrown. A stage gets that share of it over
// the last half of its own drop; the single modules over half of theirs.
TEST_F(TwoFeedCase, APermeateDropBeyondTheSweepIsRefusedByName) {
  struct Case {
    const char* preset;
    double drop;  // Pa
    const char* message;
  };
  const Case cases[] = {
      {"Test2<Membrane22Rtsc>", 2.4e5,
       "the permeate pressure at mid-drop 0 m^-1 kg s^-2 (P of PERMEATESWEEP less half of "
       "deltaPpermeate = 240000 m^-1 kg s^-2) must be positive"},
      {"Test2<Membrane22Linear>", 3e5, "(P of PERMEATESWEEP less half of deltaPpermeate"},
      {"Test2<MembraneMulti22RtscCoflow>", 2e5,
       "deltaPpermeate = 200000.000000 Pa takes the last stage's permeate side to "
       "-70000.000000 Pa at mid-drop: with the sweep at 120000.000000 Pa it must lie below "
       "126315.789474 Pa"},
      {"Test2<MembraneMulti22RtscCounterflow>", 2e5, "deltaPpermeate = 200000.000000 Pa takes"},
      {"Test2<MembraneMulti22LinearCoflow>", 1.3e5, "deltaPpermeate = 130000.000000 Pa takes"},
      {"Test2<MembraneMulti22LinearCounterflow>", 1.3e5, "deltaPpermeate = 130000.000000 Pa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    auto t = fresh(c.preset);
    t->Q("GM.deltaPpermeate").set(c.drop, "Pa");
    ASSERT_NO_THROW(t->calculate(0));
    EXPECT_TRUE(anyErrorHas(*t, c.message)) << firstError(*t);
  }
}

// Inputs that have an answer: a sweep of 0, 1e-12 or 1e-9 kmol/s, all permeances 1e-10, a
// 1 bar permeate drop, one component's permeance at 1e-9 to 1e-6, on every two-feed case.
// A component's permeance of 1e-9 or more, or all at 1e-10, has the law move more than a
// side holds: the stage's transfer is capped below its law, which is the calculation's
// error naming the stage (61 of the 120). The others are the limits the README names (7):
// the RTSC counter-current cascade at a CO2 or CH4 permeance of 1e-9 to 1e-6, where they
// leave in the first stages ("objective function insensitive (plateau)" or "dubious
// convergence"), and the linear co-current cascade at a CO2 permeance of 1e-6 ("the Newton
// step is zero"). A sweep, 120 calculations.
TEST_F(TwoFeedCase, DISABLED_InputsWithAnAnswerSweepCounts) {
  struct Setting {
    std::string name;
    std::function<void(FlowSheet&)> apply;
  };
  std::vector<Setting> settings = {
      {"sweep 1e-12", [](FlowSheet& t) { t.Q("PERMEATESWEEP:Tphase.ndot").set(1e-12, "kmol/s"); }},
      {"sweep 1e-9", [](FlowSheet& t) { t.Q("PERMEATESWEEP:Tphase.ndot").set(1e-9, "kmol/s"); }},
      {"sweep 0", [](FlowSheet& t) { t.Q("PERMEATESWEEP:Tphase.ndot").set(0.0, "kmol/s"); }},
      {"all permeances 1e-10",
       [](FlowSheet& t) {
         for (int i = 0; i < 5; ++i) t.Q("GM.permeance", i).set(1e-10 / gpu, "GPU");
       }},
      {"deltaPpermeate 1e5", [](FlowSheet& t) { t.Q("GM.deltaPpermeate").set(1e5, "Pa"); }},
  };
  for (int c = 0; c < 5; ++c)
    for (double v : {1e-9, 1e-8, 1e-6})
      settings.push_back({"permeance[" + std::to_string(c) + "] " + testing::PrintToString(v),
                          [c, v](FlowSheet& t) { t.Q("GM.permeance", c).set(v / gpu, "GPU"); }});
  int run = 0, capped = 0, other = 0;
  for (const std::string& preset : presets)
    for (const Setting& s : settings) {
      auto t = fresh(preset);
      s.apply(*t);
      t->calculate(0);
      ++run;
      const std::string error = firstError(*t);
      if (error.empty()) continue;
      std::cout << preset << ", " << s.name << ": " << error << "\n";
      const bool permeance = s.name.rfind("permeance[", 0) == 0;
      if (error.find("the permeation law moves more than a side holds") != std::string::npos) {
        ++capped;
        EXPECT_TRUE(permeance || s.name == "all permeances 1e-10") << preset << ", " << s.name;
        continue;
      }
      ++other;
      const bool cascade = preset.find("Multi22") != std::string::npos;
      EXPECT_TRUE(permeance && cascade) << preset << ", " << s.name << ": " << error;
    }
  EXPECT_EQ(run, 120);
  EXPECT_EQ(capped, 61);
  EXPECT_LE(other, 7);
}

// The co-current RTSC cascade at a CO2 permeance of 1e-8 or 1e-6: the law would move more
// CO2 than the first stage holds, the transfer is capped, and the capped stage's streams
// lose entropy. The calculation ends with that stage's error, which the sheet's names (with
// the sweep's backward CO2 booked at the feed's temperature it would end "objective
// function insensitive (plateau)").
TEST_F(TwoFeedCase, CoCurrentRtscCascadeAtAHugePermeanceNamesItsCappedStage) {
  for (const double permeance : {1e-8, 1e-6}) {
    SCOPED_TRACE(testing::PrintToString(permeance));
    auto t = fresh("Test2<MembraneMulti22RtscCoflow>");
    t->Q("GM.permeance", 0).set(permeance / gpu, "GPU");
    ASSERT_NO_THROW(t->calculate(0));
    EXPECT_LT(t->Q("GM:GM1:multiReactions[0].factor").toDouble(), 1.0);
    auto* stage = dynamic_cast<Model*>(&t->at("GM:GM1"));
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->errors.value.empty());
    // The sheet's first error is the stage's failure, not the solver's.
    EXPECT_NE(firstError(*t).find("TB:GM:GM1"), std::string::npos) << firstError(*t);
  }
}

// A tiny feed on a large counter-current cascade: the first stages permeate the whole
// retentate feed, and the retentates they pass on are rounding noise (totals of -6e-26
// kmol/s beside sweeps of 1e-4). Those are no negative flows; the stages refused them as
// such ("inlet RETENTATE2 flow = -6.085e-26 kmol s^-1 must lie in [0, inf)"). A feed that
// is really negative is still refused by name.
TEST_F(TwoFeedCase, StagesAcceptTheRoundingNoiseOfAnEmptyRetentate) {
  {
    auto t = fresh("Test2<MembraneMulti22LinearCounterflow>");
    t->Q("FEED:Tphase.ndot").set(1e-5, "kmol/s");
    t->Q("GM.A").set(80.0, "m2");
    ASSERT_NO_THROW(t->calculate(0));
    EXPECT_FALSE(anyErrorHas(*t, "must lie in [0, inf)")) << firstError(*t);
  }
  auto t = fresh("Test2<Membrane22Linear>");
  t->Q("FEED:Tphase.ndot").set(-1e-6, "kmol/s");
  ASSERT_NO_THROW(t->calculate(0));
  EXPECT_TRUE(anyErrorHas(*t, "inlet FEED flow = -1e-06 kmol s^-1 must lie in [0, inf)"))
      << firstError(*t);
}

// The outlet temperatures of the two-feed modules: without heat input (the solid exchanges
// U = 0.01 W/(m2 K) and books the permeated gas) both products leave between the flowing
// inlets' temperatures, single and multi-stage, across the inputs a user varies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "TwoFeedTesting.h"
#include "testbeds/TestbedParts.h"

using testtwofeed::firstError;
using testtwofeed::gpu;
using testtwofeed::TwoFeedCase;

namespace {

struct Setting {
  const char* name;
  std::function<void(FlowSheet&)> apply;
};

const std::vector<Setting>& settings() {
  static const std::vector<Setting> all = {
      {"reference", [](FlowSheet&) {}},
      {"both inlets at 343.15 K", [](FlowSheet& t) { t.Q("PERMEATESWEEP.T").set(343.15, "K"); }},
      {"no sweep flow", [](FlowSheet& t) { t.Q("PERMEATESWEEP:Tphase.ndot").set(0.0, "kmol/s"); }},
      {"sweep ten times larger",
       [](FlowSheet& t) { t.Q("PERMEATESWEEP:Tphase.ndot").set(1e-3, "kmol/s"); }},
      {"CH4 permeance 1e-10", [](FlowSheet& t) { t.Q("GM.permeance", 1).set(1e-10 / gpu, "GPU"); }},
      {"CH4 permeance 1e-9", [](FlowSheet& t) { t.Q("GM.permeance", 1).set(1e-9 / gpu, "GPU"); }},
      {"area 1e-3 m2", [](FlowSheet& t) { t.Q("GM.A").set(1e-3, "m2"); }},
      {"area 1e3 m2", [](FlowSheet& t) { t.Q("GM.A").set(1e3, "m2"); }},
      {"area 1e5 m2", [](FlowSheet& t) { t.Q("GM.A").set(1e5, "m2"); }},
      {"feed at 250 K", [](FlowSheet& t) { t.Q("FEED.T").set(250.0, "K"); }},
      {"feed at 450 K", [](FlowSheet& t) { t.Q("FEED.T").set(450.0, "K"); }},
      {"sweep at 250 K", [](FlowSheet& t) { t.Q("PERMEATESWEEP.T").set(250.0, "K"); }},
      {"sweep at 450 K", [](FlowSheet& t) { t.Q("PERMEATESWEEP.T").set(450.0, "K"); }},
  };
  return all;
}

// The flowing inlets' temperature range of a calculated case, widened by the tolerance.
bool outletsInRange(FlowSheet& t, double tolerance, std::string& why) {
  std::vector<double> inlets;
  for (const char* s : {"FEED", "PERMEATESWEEP"})
    if (t.Q(std::string(s) + ":Tphase.ndot").toDouble() > 0.0)
      inlets.push_back(t.Q(std::string(s) + ".T").toDouble());
  if (inlets.empty()) return true;
  const double low = *std::min_element(inlets.begin(), inlets.end()) - tolerance;
  const double high = *std::max_element(inlets.begin(), inlets.end()) + tolerance;
  bool in = true;
  for (const char* s : {"RETENTATE", "PERMEATE"}) {
    if (!(t.Q(std::string(s) + ":Tphase.ndot").toDouble() > 0.0)) continue;
    const double T = t.Q(std::string(s) + ".T").toDouble();
    if (T < low || T > high) {
      in = false;
      why += std::string(s) + " at " + testing::PrintToString(T) + " K outside [" +
             testing::PrintToString(low) + ", " + testing::PrintToString(high) + "] K; ";
    }
  }
  return in;
}

}  // namespace

// With both inlets at 343.15 K the linear-average module's products leave at the inlets'
// temperature: not the permeate at 321.21 K and the retentate at 347.38 K, nor the permeate
// at a solid's fixed 298.15 K without sweep flow, nor the retentate at 428 K with a CH4
// permeance of 1e-10.
TEST_F(TwoFeedCase, EqualInletTemperaturesLeaveTheOutletsThere) {
  struct Case {
    const char* preset;
    const char* setting;
  };
  const Case cases[] = {
      {"Test2<Membrane22Linear>", "both inlets at 343.15 K"},
      {"Test2<Membrane22Rtsc>", "both inlets at 343.15 K"},
      {"Test2<Membrane22Rtsc>", "no sweep flow"},
      {"Test2<Membrane22Linear>", "no sweep flow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.preset) + ", " + c.setting);
    auto t = fresh(c.preset);
    for (const Setting& s : settings())
      if (std::string(s.name) == c.setting) s.apply(*t);
    t->Q("GM.permeance", 1).set(1e-10 / gpu, "GPU");
    t->calculate(0);
    // The RTSC law at this CH4 permeance moves more than a side holds: the transfer is capped,
    // which is the calculation's error; its outlets are judged all the same.
    const std::string error = firstError(*t);
    ASSERT_TRUE(error.empty() || error.find("the transfer is capped at") != std::string::npos)
        << error;
    EXPECT_NEAR(t->Q("RETENTATE.T").toDouble(), 343.15, 0.05);
    EXPECT_NEAR(t->Q("PERMEATE.T").toDouble(), 343.15, 0.05);
  }
}

// Every setting above on the single modules and the counter-current cascade: each case
// calculates, and no product leaves more than 1 K outside the flowing inlets' range (the
// gas is ideal: there is no Joule-Thomson change to allow for). A solid held at 298.15 K
// whatever the inlets would send most cases outside it, by up to 159 K.
TEST_F(TwoFeedCase, OutletsStayBetweenTheInletTemperatures) {
  // capped: cases whose transfer the cap scaled below the law, the calculation's error; their
  // outlets are judged all the same.
  int run = 0, failed = 0, capped = 0, outside = 0;
  for (const char* preset : {"Test2<Membrane22Rtsc>", "Test2<Membrane22Linear>",
                             "Test2<MembraneMulti22LinearCounterflow>"}) {
    for (const Setting& s : settings()) {
      SCOPED_TRACE(std::string(preset) + ", " + s.name);
      auto t = fresh(preset);
      s.apply(*t);
      t->calculate(0);
      ++run;
      const std::string error = firstError(*t);
      if (error.find("the transfer is capped at") != std::string::npos) {
        ++capped;
      } else if (!error.empty()) {
        ++failed;
        std::cout << preset << ", " << s.name << ": " << error << "\n";
        continue;
      }
      std::string why;
      if (!outletsInRange(*t, 1.0, why)) {
        ++outside;
        ADD_FAILURE() << why;
      }
    }
  }
  EXPECT_EQ(run, 39);
  // Every solve converges, the cascade at 1e3 m2 and with a CH4 permeance of 1e-9 too since
  // its sheet's Newton solve takes whole steps that contract and calculate solves again from
  // longer passes where the first solve fails. (At 1e5 m2 its stages refused the rounding
  // noise of the empty retentates that the first stages pass on.)
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(capped, 8);
  EXPECT_EQ(outside, 0);
}

// A solid temperature set by a caller is held: the permeated gas is booked there, so the
// permeate of a cold solid leaves below the sweep.
TEST_F(TwoFeedCase, ASetSolidTemperatureIsHeld) {
  auto t = fresh("Test2<Membrane22Rtsc>");
  t->Q("GM.TsSet").set(298.15, "K");
  t->calculate(0);
  ASSERT_EQ(firstError(*t), "");
  EXPECT_NEAR(t->Q("GM.Ts").toDouble(), 298.15, 1e-9);
  EXPECT_LT(t->Q("PERMEATE.T").toDouble(), 333.15 - 1.0);
  auto follows = fresh("Test2<Membrane22Rtsc>");
  follows->calculate(0);
  ASSERT_EQ(firstError(*follows), "");
  EXPECT_NEAR(follows->Q("GM.Ts").toDouble(), 343.15, 1e-9);
  EXPECT_FALSE(follows->Q("GM.TsSet").input());
}

// A trace of CO2 in a CH4 feed against the pure CO2 sweep: CO2 permeates backwards, from
// the sweep into the retentate. Booked at the feed's temperature it would take the feed's
// enthalpy out of the permeate side, which would leave at 325.3 K from inlets at 333.15 and
// 343.15 K (the counter-current linear cascade at 1e-9). Every module and cascade, at
// traces from 1e-9 to 1e-3: the products leave between the inlets' temperatures.
TEST_F(TwoFeedCase, BackwardPermeationLeavesTheProductsBetweenTheInlets) {
  int run = 0, failed = 0, outside = 0;
  for (const std::string& preset : testtwofeed::presets) {
    for (const double trace : {1e-9, 1e-7, 1e-5, 1e-3}) {
      std::ostringstream name;
      name << preset << ", CO2 " << trace;
      SCOPED_TRACE(name.str());
      auto t = fresh(preset);
      Orvan::Kernel::testbed::setStream(
          *t, "FEED",
          {.P = 6.5, .T = 343.15, .ndot = 0.001, .x = {{"CH4", 1 - trace}, {"CO2", trace}}},
          __PRETTY_FUNCTION__);
      t->calculate(0);
      ++run;
      const std::string error = firstError(*t);
      if (!error.empty()) {
        ++failed;
        ADD_FAILURE() << error;
        continue;
      }
      // CO2 (component 0) leaves with more than the feed brought.
      EXPECT_GT(t->Q("RETENTATE:Tphase.ndotcomps", 0).toDouble(), 0.001 * trace);
      std::string why;
      if (!outletsInRange(*t, 1e-6, why)) {
        ++outside;
        ADD_FAILURE() << why;
      }
      // A single module's energy balance: what its streams gain is the heat its couples
      // exchange with the solid; the permeated gas carries its enthalpy across, no more.
      if (preset.find("Multi") == std::string::npos) {
        const double gained = t->Q("GM.apparentDuty").toDouble();
        const double given = -t->Q("GM.duty", 0).toDouble() - t->Q("GM.duty", 1).toDouble();
        const double carried =
            std::abs(t->Q("GM.hfluxin", 0).toDouble()) + std::abs(t->Q("GM.hfluxin", 1).toDouble());
        EXPECT_NEAR(gained, given, 1e-9 * carried);
      }
    }
  }
  EXPECT_EQ(run, 24);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(outside, 0);
}

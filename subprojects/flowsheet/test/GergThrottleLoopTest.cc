// A GERG-2004 compressor loop with a throttle on its recycle: FEED -> M1 -> MIX -> K
// (compressor to 100 bar) -> KO -> COOL ("PT", 220 K) -> C -> DIV: half to BACK -> VALVE
// ("PH", no duty, 30 bar) -> RECY -> M1 (torn), the rest to PROD; the natural gas CH4/N2/CO2
// 0.9/0.05/0.05, 0.05 kmol/s at 300 K and 30 bar, the torn copy given the gas as an estimate.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UserSheets.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/units/Compressor.h"

using namespace usersheets;

namespace {

class GergThrottleLoop : public testflowsheet::WithSheet {
protected:
  void SetUp() override {
    WithSheet::SetUp();
    components.clear();
    for (ComponentGeneric* c : testmodels::gergComponents()) components.addcomp(c);
  }
};

std::unique_ptr<TestSheet> throttleLoop() {
  const char* const type = "StreamGerg2004LiquidVapor";
  std::vector<double> gas(18, 0.0);
  gas[0] = 0.9, gas[1] = 0.05, gas[2] = 0.05;
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("Compressor", unit("K"));
  addDrum(*fs, "COOL", "PT", 220.0, 0.0, 100e5);
  fs->addUnit("Divider", separator("DIV"));
  addDrum(*fs, "VALVE", "PH", 300.0, 0.0, 30e5);
  fs->addStream(type, stream("FEED"), "source", "out", "M1", "in");
  fs->addStream(type, stream("MIX"), "M1", "out", "K", "in");
  fs->addStream(type, stream("KO"), "K", "out", "COOL", "in");
  fs->addStream(type, stream("C"), "COOL", "out", "DIV", "in");
  fs->addStream(type, stream("BACK"), "DIV", "out1", "VALVE", "in");
  fs->addStream(type, stream("RECY"), "VALVE", "out", "M1", "in");
  fs->addStream(type, stream("PROD"), "DIV", "out2", "sink", "in");
  dynamic_cast<Compressor&>(fs->at("K")).P = Value(100e5, "Pa");
  testrouting::setState(s(*fs, "FEED"), 30e5, 300.0, 0.05, gas);
  divide(*fs, "DIV", 0.5);
  fs->addCut("RECY");
  testrouting::setState(s(*fs, "RECYbis"), 30e5, 220.0, 0.01, gas);
  fs->seqTol = Value(1e-12);
  fs->sequentialOverride = 200;
  return fs;
}

double vapourFraction(FlowSheet& fs, const std::string& tag) {
  Phase::Mass* v = s(fs, tag).findPhase(Orvan::Utility::PhaseIndex::vapor);
  return v ? v->fraction.toDouble() : 0.0;
}

}  // namespace

// Open: the passes converge (the throttled recycle 0.760 vapour at 180.33 K), the Newton
// solve from their end does not: its first evaluation already misses its equations by 8.3
// (scaled), and it ends "dubious convergence" with the valve 1 MW off its energy balance.
// The cooler's outlet C at 220 K and 100 bar, one dense phase, is the passes' liquid
// (H -9.367e7 J/kmol) and the Newton solve's vapour (H -7.368e7 J/kmol): its flash equations
// hold the fluid on either label, whose enthalpies differ (about a minute to fail).
TEST_F(GergThrottleLoop, DISABLED_NewtonSolveEqualsThePasses) {
  auto passes = throttleLoop();
  passes->go(Calculatable::sequential, 0);
  ASSERT_EQ(recorded(*passes), "");
  EXPECT_NEAR(vapourFraction(*passes, "RECY"), 0.760, 1e-3);
  auto fs = throttleLoop();
  fs->calculate(0);
  ASSERT_EQ(recorded(*fs), "");
  EXPECT_NEAR(vapourFraction(*fs, "RECY"), vapourFraction(*passes, "RECY"), 1e-7);
  EXPECT_NEAR(total(*fs, "C").H.toDouble(), total(*passes, "C").H.toDouble(), 1.0);
}

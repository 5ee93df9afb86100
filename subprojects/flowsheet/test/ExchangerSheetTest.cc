// The two-stream exchanger inside a flowsheet: the flowsheet's simultaneous solution of
// the exchanger's equations reproduces the exchanger's own solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/Exchanger.h"

using testflowsheet::stream;
using testflowsheet::unit;
using testflowsheet::WithSheet;

namespace {

class ExchangerSheet : public WithSheet {
protected:
  // HOT (400 K, 2 bar) and COLD (300 K, 1 bar) feeds, 0.02 kmol/s each, through X.
  std::unique_ptr<TestSheet> sheet() {
    auto fs = testflowsheet::newSheet();
    fs->addUnit("Exchanger", unit("X"));
    fs->addStream("StreamVapor", stream("HOT"), "source", "out", "X", "hotin");
    fs->addStream("StreamVapor", stream("COLD"), "source", "out", "X", "coldin");
    fs->addStream("StreamVapor", stream("HOTOUT"), "X", "hotout", "sink", "in");
    fs->addStream("StreamVapor", stream("COLDOUT"), "X", "coldout", "sink", "in");
    testrouting::setState(s(*fs, "HOT"), 2e5, 400.0, 0.02, {0.34, 0.6, 0.058, 0.001, 0.001});
    testrouting::setState(s(*fs, "COLD"), 1e5, 300.0, 0.02, {0.05, 0.05, 0.0, 0.7, 0.2});
    return fs;
  }
  static Stream& s(FlowSheet& fs, const std::string& tag) {
    return dynamic_cast<Stream&>(fs.at(tag));
  }
};

}  // namespace

TEST_F(ExchangerSheet, SimultaneousSolutionReproducesTheOwnSolve) {
  auto own = sheet();
  own->go(Calculatable::sequential, 0);
  ASSERT_TRUE(own->errors.value.empty()) << own->errors.value.front();
  auto& x1 = dynamic_cast<Exchanger&>(own->at("X"));
  ASSERT_TRUE(x1.errors.value.empty()) << x1.errors.value.front();
  EXPECT_GE(x1.NITER_Exchanger.value, 1);

  auto together = sheet();
  together->go(Calculatable::simultaneous, 0);
  ASSERT_TRUE(together->errors.value.empty()) << together->errors.value.front();
  auto& x2 = dynamic_cast<Exchanger&>(together->at("X"));
  // The flowsheet owns the unknowns: the unit's own solver never ran.
  EXPECT_EQ(x2.NITER_Exchanger.value, -1);
  const double Q = x1.dutyhot.toDouble();
  EXPECT_GT(Q, 1000.0);
  EXPECT_NEAR(x2.dutyhot.toDouble(), Q, 1e-6 * Q);
  EXPECT_NEAR(s(*together, "HOTOUT").T.toDouble(), s(*own, "HOTOUT").T.toDouble(), 1e-5);
  EXPECT_NEAR(s(*together, "COLDOUT").T.toDouble(), s(*own, "COLDOUT").T.toDouble(), 1e-5);
  EXPECT_NEAR(x2.MTD.toDouble(), x1.MTD.toDouble(), 1e-5);
}

namespace {

// Half the hot outlet returns to the hot inlet through the torn stream RECY: the hot inlet's
// temperature, and with it the largest cold outlet the exchanger reaches, depend on the
// recycle's guess of every pass.
std::unique_ptr<TestSheet> hotLoop() {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M"));
  fs->addUnit("Exchanger", unit("X"));
  fs->addUnit("Divider", unit("D"));
  fs->addStream("StreamVapor", stream("HOT"), "source", "out", "M", "in");
  fs->addStream("StreamVapor", stream("HOTIN"), "M", "out", "X", "hotin");
  fs->addStream("StreamVapor", stream("COLD"), "source", "out", "X", "coldin");
  fs->addStream("StreamVapor", stream("HOTOUT"), "X", "hotout", "D", "in");
  fs->addStream("StreamVapor", stream("COLDOUT"), "X", "coldout", "sink", "in");
  fs->addStream("StreamVapor", stream("PROD"), "D", "out1", "sink", "in");
  fs->addStream("StreamVapor", stream("RECY"), "D", "out2", "M", "in");
  auto s = [&fs](const char* tag) -> Stream& { return dynamic_cast<Stream&>(fs->at(tag)); };
  testrouting::setState(s("HOT"), 2e5, 400.0, 0.02, {0.34, 0.6, 0.058, 0.001, 0.001});
  testrouting::setState(s("COLD"), 1e5, 300.0, 0.02, {0.05, 0.05, 0.0, 0.7, 0.2});
  dynamic_cast<Model&>(fs->at("D")).Q("outSplit", 0) = Value(0.5);
  fs->addCut("RECY");
  return fs;
}

}  // namespace

// A cold outlet asked above the hot inlet, in the loop, by sequential passes and by the
// simultaneous solve after them, three calculations each: the exchanger says so at every
// calculation and its coldT stays the user's 500 K. The clip follows the torn stream's
// guess of each pass (311.4 K on an early one), so a feasible 320 K is clipped on the way,
// and must still be met exactly in both modes, without an error, and kept.
TEST_F(ExchangerSheet, InfeasibleSetPointInALoopStaysAnError) {
  const std::string clip =
      "Specified cold side outlet temperature is higher than maximum allowable temperature to "
      "avoid temperature crossing; cold side temperature will be set to the maximum allowable "
      "value";
  for (bool simultaneous : {false, true})
    for (double setPoint : {500.0, 320.0}) {
      SCOPED_TRACE(testing::Message() << (simultaneous ? "simultaneous" : "sequential") << " "
                                      << setPoint);
      auto fs = hotLoop();
      fs->simultaneous = simultaneous;
      // Passes enough for the loop to close on its own (a recycle of one half).
      if (!simultaneous) fs->setMinSequential(100);
      auto& x = dynamic_cast<Exchanger&>(fs->at("X"));
      x.option = std::string("Tcold");
      x.coldT = Value(setPoint, "K");
      for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        fs->calculate(0);
        EXPECT_EQ(x.coldT.toDouble(), setPoint);
        const bool clipped = std::find(x.errors.value.begin(), x.errors.value.end(), clip) !=
                             x.errors.value.end();
        if (setPoint > 400.0) {
          EXPECT_TRUE(clipped);
          EXPECT_LT(s(*fs, "COLDOUT").T.toDouble(), s(*fs, "HOTIN").T.toDouble());
        } else {
          EXPECT_TRUE(x.errors.value.empty()) << x.errors.value.front();
          EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
          EXPECT_NEAR(s(*fs, "COLDOUT").T.toDouble(), setPoint, 1e-6);
        }
      }
    }
}

// The two-stream exchanger inside a flowsheet: the flowsheet's simultaneous solution of
// the exchanger's equations reproduces the exchanger's own solve.
#include <gtest/gtest.h>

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

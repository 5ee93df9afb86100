// Flashes of the cubic streams whose first Newton solve stalls before a restart finds the
// state: a solve whose line search takes slivers of the Newton step and lowers the residuals
// by less than 1 % over any ten iterations in a row ends as no headway, and the restart
// follows at once, however much the first of those steps gained.
// Each flash ends at its state with a bounded count of Newton iterations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/streams/Stream.h"

namespace {

const char* const pr = "StreamPengRobinsonLiquidVapor";
const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";

// CO2, CH4, H2O, N2, O2.
const std::vector<double> sourGas{0.34, 0.6, 0.058, 0.001, 0.001};

long long newton(Stream& s) { return s.solver()->meteredIterations(); }

class NewtonHeadway : public ::testing::Test {
protected:
  void SetUp() override { teststreams::install(teststreams::Set::kernel); }
  void TearDown() override { teststreams::uninstall(teststreams::Set::kernel); }
};

struct Creep {
  const char* type;
  const std::vector<double>* z;
  double T, P;     // K, Pa: the PT state
  bool rt;         // flashed again RT from 0.8 P
  double alfa;     // the state's vapour fraction
  long long most;  // Newton iterations of the flash (500 to 1500 when it crept)
};

TEST_F(NewtonHeadway, FlashesThatCreptEndAtTheirStateInFewIterations) {
  const std::vector<Creep> cases{{pr, &sourGas, 457.894737, 1e4, false, 1.0, 100},
                                 {pr, &sourGas, 457.894737, 17716.0054, false, 1.0, 100},
                                 {pr, &sourGas, 457.894737, 17716.0054, true, 1.0, 100},
                                 {srk, &sourGas, 457.894737, 1e4, false, 1.0, 100}};
  for (const Creep& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " at " + teststreams::number(c.T) + " K, " +
                 teststreams::number(c.P) + " Pa" + (c.rt ? ", RT" : ""));
    auto s = teststreams::pt(c.type, c.P, c.T, *c.z);
    ASSERT_EQ(teststreams::recordedErrors(*s), "");
    if (!c.rt) {
      EXPECT_NEAR(teststreams::vapourFraction(*s), c.alfa, 1e-8);
      EXPECT_LE(newton(*s), c.most);
      continue;
    }
    auto b = teststreams::from(c.type, "RT", *s, 0.8 * c.P, c.T, *c.z);
    ASSERT_EQ(teststreams::recordedErrors(*b), "");
    EXPECT_NEAR(b->T.toDouble(), c.T, 1e-4);
    EXPECT_NEAR(b->P.toDouble() / c.P, 1.0, 1e-6);
    EXPECT_NEAR(teststreams::vapourFraction(*b), c.alfa, 1e-8);
    EXPECT_LE(newton(*b), c.most);
  }
}

// The grid's states around them: both streams, four temperatures by four pressures, each
// flashed PT and again RT from 0.8 of its pressure. Ten flashes still take 500 Newton
// iterations or more: solves whose Newton steps the maximum length caps, so that the line
// search takes whole shares of a step that is itself a sliver of the Newton step.
TEST_F(NewtonHeadway, TheGridAroundThemEndsAtItsStates) {
  int states = 0, right = 0, errors = 0, crept = 0;
  for (const char* type : {pr, srk})
    for (double T : {438.947368, 457.894737, 476.842105, 494.736842})
      for (double P : {1e4, 17716.0054, 31385.5481, 55602.896}) {
        auto s = teststreams::pt(type, P, T, sourGas);
        crept += newton(*s) >= 500;
        if (!teststreams::recordedErrors(*s).empty()) continue;
        ++states;
        auto b = teststreams::from(type, "RT", *s, 0.8 * P, T, sourGas);
        crept += newton(*b) >= 500;
        if (!teststreams::recordedErrors(*b).empty())
          ++errors;
        else if (std::fabs(b->T.toDouble() - T) <= 1e-4 &&
                 std::fabs(b->P.toDouble() / P - 1.0) <= 1e-6)
          ++right;
      }
  EXPECT_EQ(states, 32);
  EXPECT_EQ(right, 32);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(crept, 10);
}

}  // namespace

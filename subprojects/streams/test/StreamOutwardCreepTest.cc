// Cold dense sour gas (CO2, CH4 and a little water at 30 MPa): the CO2-CH4 fluid, 94 % of the
// feed, is the vapour at a packing fraction of 0.61, past the vapour's bound of 1.2 betac (0.30)
// that its estimate below the mechanical-critical temperature set. The first Newton solves run
// its density out to that bound, the rational scaling's infinity, where its pressure row keeps
// -0.34 of P: each Newton step grows as the square of the scaled density, the cap cuts it to a
// few hundredths and the search takes a few thousandths of that, for 500 iterations a solve
// (1201 for the flash), before the flash's later steps find the state. A cut by the cap of a step
// that runs an unknown further out of its scaling's range counts as the share of the Newton
// step taken: such a solve ends as no headway after ten iterations.
#include <gtest/gtest.h>

#include <cmath>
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

class OutwardCreep : public ::testing::Test {
protected:
  void SetUp() override { teststreams::install(teststreams::Set::kernel); }
  void TearDown() override { teststreams::uninstall(teststreams::Set::kernel); }
};

TEST_F(OutwardCreep, DenseSourGasEndsAtItsSplitInFewIterations) {
  struct Case {
    double T, P;  // K, Pa: the PT state
    bool rt;      // flashed again RT from 0.8 P
    double alfa;  // the state's vapour fraction
  };
  // 1201, 1151, 1193 and 1216 Newton iterations before.
  const std::vector<Case> cases{{236.842105, 3e7, false, 0.9424700350},
                                {236.842105, 3e7, true, 0.9424700350},
                                {255.263158, 3e7, true, 0.9429125997},
                                {255.263158, 16933839.953, true, 0.9425468694}};
  for (const Case& c : cases) {
    SCOPED_TRACE(teststreams::number(c.T) + " K, " + teststreams::number(c.P) + " Pa" +
                 (c.rt ? ", RT" : ""));
    auto s = teststreams::pt(pr, c.P, c.T, sourGas);
    ASSERT_EQ(teststreams::recordedErrors(*s), "");
    EXPECT_NEAR(teststreams::vapourFraction(*s), c.alfa, 1e-8);
    if (!c.rt) {
      EXPECT_LE(newton(*s), 100);
      continue;
    }
    auto b = teststreams::from(pr, "RT", *s, 0.8 * c.P, c.T, sourGas);
    ASSERT_EQ(teststreams::recordedErrors(*b), "");
    EXPECT_NEAR(b->T.toDouble(), c.T, 1e-4);
    EXPECT_NEAR(b->P.toDouble() / c.P, 1.0, 1e-6);
    EXPECT_NEAR(teststreams::vapourFraction(*b), c.alfa, 1e-8);
    EXPECT_LE(newton(*b), 100);
  }
}

// The grid's cold dense states around them, both cubic streams: three temperatures by three
// pressures, each flashed PT and again RT from 0.8 of its pressure (at 218 K the PT flash is
// refused: its dense fluid lies past the vapour's critical density). Before, 24 of the 30
// flashes took 500 Newton iterations or more.
TEST_F(OutwardCreep, TheColdDenseGridAroundThemEndsAtItsStates) {
  int states = 0, right = 0, errors = 0, crept = 0;
  for (const char* type : {pr, srk})
    for (double T : {218.421053, 236.842105, 255.263158})
      for (double P : {9558497.852, 16933839.953, 3e7}) {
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
  EXPECT_EQ(states, 12);
  EXPECT_EQ(right, 12);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(crept, 0);
}

}  // namespace

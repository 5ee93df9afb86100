// Flashes of the cubic streams whose first Newton solve stalls before a restart finds the
// state: a solve whose line search takes slivers of the Newton step and lowers the residuals
// by less than 1 % over any ten iterations in a row ends as no headway, and the restart
// follows at once, however much the first of those steps gained.
// Cold dense sour gas (CO2, CH4 and a little water at 30 MPa): the CO2-CH4 fluid, 94 % of the
// feed, is the vapour at a packing fraction of 0.61, past the vapour's bound of 1.2 betac (0.30)
// that its estimate below the mechanical-critical temperature set. The first Newton solves run
// its density out to that bound, the rational scaling's infinity, where its pressure row keeps
// -0.34 of P: each Newton step grows as the square of the scaled density, the cap cuts it to a
// few hundredths and the search takes a few thousandths of that. A cut by the cap of a step
// that runs an unknown further out of its scaling's range counts as the share of the Newton
// step taken, so such a solve is a sliver too.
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
                                 {srk, &sourGas, 457.894737, 1e4, false, 1.0, 100},
                                 // Creeping to the scaling's pole: 1,150 to 1,220 iterations.
                                 {pr, &sourGas, 236.842105, 3e7, false, 0.9424700350, 100},
                                 {pr, &sourGas, 236.842105, 3e7, true, 0.9424700350, 100},
                                 {pr, &sourGas, 255.263158, 3e7, true, 0.9429125997, 100},
                                 {pr, &sourGas, 255.263158, 16933839.953, true, 0.9425468694, 100}};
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

// Both cubic streams at the grid's states of each temperature and pressure, each flashed PT and
// again RT from 0.8 of its pressure: the PT states, the RT flashes back at them, the RT errors
// and the flashes of 500 Newton iterations or more.
struct Around {
  int states = 0, right = 0, errors = 0, crept = 0;
};

Around aroundTheStates(const std::vector<double>& temperatures,
                       const std::vector<double>& pressures) {
  Around a;
  for (const char* type : {pr, srk})
    for (double T : temperatures)
      for (double P : pressures) {
        auto s = teststreams::pt(type, P, T, sourGas);
        a.crept += newton(*s) >= 500;
        if (!teststreams::recordedErrors(*s).empty()) continue;
        ++a.states;
        auto b = teststreams::from(type, "RT", *s, 0.8 * P, T, sourGas);
        a.crept += newton(*b) >= 500;
        if (!teststreams::recordedErrors(*b).empty())
          ++a.errors;
        else if (std::fabs(b->T.toDouble() - T) <= 1e-4 &&
                 std::fabs(b->P.toDouble() / P - 1.0) <= 1e-6)
          ++a.right;
      }
  return a;
}

// Four temperatures by four pressures around the warm low-pressure states. Ten flashes still
// take 500 Newton iterations or more: solves whose Newton steps the maximum length caps, so
// that the line search takes whole shares of a step that is itself a sliver of the Newton step.
TEST_F(NewtonHeadway, TheGridAroundThemEndsAtItsStates) {
  const Around a = aroundTheStates({438.947368, 457.894737, 476.842105, 494.736842},
                                   {1e4, 17716.0054, 31385.5481, 55602.896});
  EXPECT_EQ(a.states, 32);
  EXPECT_EQ(a.right, 32);
  EXPECT_EQ(a.errors, 0);
  EXPECT_EQ(a.crept, 10);
}

// Three temperatures by three pressures around the cold dense states (at 218 K the PT flash is
// refused: its dense fluid lies past the vapour's critical density). Creeping to the scaling's
// pole, 24 of the 30 flashes take 500 Newton iterations or more.
TEST_F(NewtonHeadway, TheColdDenseGridAroundThemEndsAtItsStates) {
  const Around a =
      aroundTheStates({218.421053, 236.842105, 255.263158}, {9558497.852, 16933839.953, 3e7});
  EXPECT_EQ(a.states, 12);
  EXPECT_EQ(a.right, 12);
  EXPECT_EQ(a.errors, 0);
  EXPECT_EQ(a.crept, 0);
}

}  // namespace

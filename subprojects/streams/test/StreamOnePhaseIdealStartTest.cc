// A one-phase state whose ideal start leaves the absent phase's K-values far from its
// fugacities: the grid's sour gas (CO2 0.34, CH4 0.6, water 0.058, N2 and O2 0.001) all vapour
// at 476-495 K and 10-100 kPa on the cubics. The ideal solve ends on the vapour's bound with an
// incipient liquid of mostly water whose light gases' ln K miss their fugacities by up to 4.
// From those K-values the real solve's Newton steps overshoot the liquid's density past the end
// of its branch and the line search cuts each to about 1/100, for 500 iterations; from the
// K-values of the fugacities at the ideal end each flash ends at its state in a few iterations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/streams/Stream.h"

namespace {

const char* const pr = "StreamPengRobinsonLiquidVapor";
const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
const char* const twin = "StreamKwongRedlichSoaveLiquidSolidVapor";

// CO2, CH4, H2O, N2, O2.
const std::vector<double> sourGas{0.34, 0.6, 0.058, 0.001, 0.001};

long long newton(Stream& s) { return s.solver()->meteredIterations(); }

class OnePhaseIdealStart : public ::testing::Test {
protected:
  void SetUp() override { teststreams::install(teststreams::Set::kernel); }
  void TearDown() override { teststreams::uninstall(teststreams::Set::kernel); }
};

struct Case {
  const char* type;
  double P, T;  // Pa, K
  double H, v;  // J/kmol, m3/kmol: the state
};

TEST_F(OnePhaseIdealStart, EndsAtItsStateInFewIterations) {
  const Case cases[] = {
      {pr, 31385.6847, 476.315789, -185406094.8592047, 126.15432790289096},
      {srk, 98506.1205, 494.736842, -184591448.8097870, 41.746487911056889},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " at " + teststreams::number(c.P) + " Pa");
    auto s = teststreams::pt(c.type, c.P, c.T, sourGas);
    ASSERT_EQ(teststreams::recordedErrors(*s), "");
    EXPECT_EQ(teststreams::vapourFraction(*s), 1.0);
    EXPECT_NEAR(teststreams::total(*s).H.toDouble(), c.H, 1e-8 * std::fabs(c.H));
    EXPECT_NEAR(teststreams::total(*s).v.toDouble(), c.v, 1e-8 * c.v);
    EXPECT_LE(newton(*s), 100);
  }
}

// Around them, on both cubics and the solid stream's twin: PT at 476, 485.5 and 495 K from
// 10 to 100 kPa, and from each state PH and PS from 10 K above, RT from 0.8 P. A back flash
// is right where it ends at its state.
TEST_F(OnePhaseIdealStart, AroundEndsAtEachStateInBoundedIterations) {
  int states = 0, right = 0, errors = 0, slow = 0;
  for (const char* type : {pr, srk, twin})
    for (double T : {476.315789, 485.526316, 494.736842})
      for (double P : {1e4, 17716.0054, 31385.6847, 55602.896, 98506.1205}) {
        auto state = teststreams::pt(type, P, T, sourGas);
        slow += newton(*state) > 100;
        if (!teststreams::recordedErrors(*state).empty()) {
          ++errors;
          continue;
        }
        ++states;
        for (const auto& [mode, P0, T0] : {std::tuple{"PH", P, T + 10.0}, std::tuple{"PS", P, T + 10.0},
                                           std::tuple{"RT", 0.8 * P, T}}) {
          auto s = teststreams::from(type, mode, *state, P0, T0, sourGas);
          slow += newton(*s) > 100;
          if (!teststreams::recordedErrors(*s).empty())
            ++errors;
          else
            right += std::fabs(s->T.toDouble() - T) <= 1e-4 * T &&
                     std::fabs(s->P.toDouble() / P - 1.0) <= 1e-6;
        }
      }
  EXPECT_EQ(states, 45);
  EXPECT_EQ(right, 135);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(slow, 0);
}

}  // namespace

// The two-fluid streams with and without an inert solid take the same steps on a fluid the
// feed holds no solid beside: one list of steps, whose few differences each row below names.
// A feed without solid flashed in both classes ends on the same state or with the same
// refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

using teststreams::from;
using teststreams::pt;

namespace {

// CO2, CH4, H2O, N2, O2.
const std::vector<double> methane = {0, 1, 0, 0, 0};

class TwoFluidSteps : public teststreams::WithKernelComponents {};

}  // namespace

// CH4's ideal liquid at 284.21 K has a density of T alone (v 0.09918532211 m3/kmol at 50 MPa):
// an RT flash on it from a third of that pressure meets it at every pressure at which the
// liquid is the phase, and by the vapour at 23.82 MPa too. Both streams refuse it as
// specifying no pressure, naming the liquid.
TEST_F(TwoFluidSteps, ALiquidsDensityOfTemperatureAloneFixesNoPressureInBothStreams) {
  constexpr double P = 50e6, T = 284.21;
  for (const char* type : {"StreamIdealLiquidVapor", "StreamIdealLiquidSolidVapor"}) {
    SCOPED_TRACE(type);
    auto state = pt(type, P, T, methane);
    ASSERT_TRUE(state->errors.value.empty()) << teststreams::messages(*state);
    EXPECT_NEAR(teststreams::total(*state).v.toDouble(), 0.09918532211, 1e-10);
    auto rt = from(type, "RT", *state, P / 3.0, T, methane);
    const FlashOutcome& o = rt->outcome();
    EXPECT_EQ(o.kind, FlashOutcome::Kind::metSeveralTimes)
        << o.message << " at " << rt->P.toDouble() << " Pa";
    EXPECT_NE(o.message.find("the density fixes no pressure"), std::string::npos) << o.message;
    EXPECT_FALSE(rt->errors.value.empty()) << "ended at " << rt->P.toDouble() << " Pa";
  }
}

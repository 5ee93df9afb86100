// The two-fluid streams with and without an inert solid take one list of steps on a fluid
// that no solid is fed beside: each row below is a state whose verdict one of those steps
// gives, and both classes give it alike (the start of one component, the liquid whose
// density fixes no pressure, the check for several states of a mixture). Where the lists
// differ, the solid stream's own verdict on its end (the split on its bound in RT, a phase
// on no root) is the solid-bearing tests' and its fed-no-solid pairs'.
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
const std::vector<double> methaneWithTraces = {1e-5, 1.0 - 4e-5, 1e-5, 1e-5, 1e-5};

class TwoFluidSteps : public teststreams::WithKernelComponents {};

}  // namespace

// CH4's ideal liquid at 284.21 K has a density of T alone (v 0.09918532211 m3/kmol at
// 50 MPa): RT on it from a third of that pressure meets it at every pressure at which the
// liquid is the phase, and by the vapour at 23.82 MPa. Its H at 50 MPa is met again by the
// vapour at 356.0 K (the start of one component). CH4 with 1e-5 traces at 35.9 MPa: the
// liquid's H at 295.92 K is met again inside the two-phase range and by the vapour (the
// check for several states). Each is refused as met by several states, in both streams.
TEST_F(TwoFluidSteps, BothStreamsRefuseASpecificationMetBySeveralStates) {
  struct Case {
    const char* mode;
    const std::vector<double>* z;
    double P, T;    // the state, flashed PT
    double P0, T0;  // the start
    const char* why;
  } cases[] = {
      {"RT", &methane, 50e6, 284.21, 50e6 / 3.0, 284.21, "the density fixes no pressure"},
      {"PH", &methane, 50e6, 284.2, 50e6, 384.2, "met by"},
      {"PH", &methaneWithTraces, 35.9e6, 295.92, 35.9e6, 395.92, "met by"},
  };
  for (const Case& c : cases) {
    for (const char* type : {"StreamIdealLiquidVapor", "StreamIdealLiquidSolidVapor"}) {
      SCOPED_TRACE(std::string(type) + " " + c.mode + " at " + std::to_string(c.P) + " Pa, " +
                   std::to_string(c.T) + " K");
      auto state = pt(type, c.P, c.T, *c.z);
      ASSERT_TRUE(state->errors.value.empty()) << teststreams::messages(*state);
      if (std::string(c.mode) == "RT") {
        EXPECT_NEAR(teststreams::total(*state).v.toDouble(), 0.09918532211, 1e-10);
      }
      auto f = from(type, c.mode, *state, c.P0, c.T0, *c.z);
      const FlashOutcome& o = f->outcome();
      EXPECT_EQ(o.kind, FlashOutcome::Kind::metSeveralTimes)
          << o.message << " ended at " << f->P.toDouble() << " Pa, " << f->T.toDouble() << " K";
      EXPECT_NE(o.message.find(c.why), std::string::npos) << o.message;
      EXPECT_FALSE(f->errors.value.empty());
    }
  }
}

// Cold dense CO2 in the PC-SAFT stream. The flash's estimate forms the liquid's density at
// equal fractions; a start at a merely positive pressure there (0.194 at 210 K and 30 MPa) lies
// inside pure CO2's loop between the spinodals, from which the first step puts it on the gas
// branch, whose top (2.3 MPa at 218 K) lies below the set-point, and the Newton steps turn about
// that top until their iteration limit. Started where the pressure reaches the set-point, each
// flash ends at its state in a few Newton iterations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/streams/Stream.h"

namespace {

const char* const pcsaft = "StreamPcsaftLiquidVapor";

// CO2, CH4, H2O, N2, O2.
const std::vector<double> co2{1, 0, 0, 0, 0};

long long newton(Stream& s) { return s.solver()->meteredIterations(); }

class PcsaftCreep : public teststreams::WithPcsaftKernel {};

struct Crept {
  const char* mode;
  double T, P;  // K, Pa: the PT state, where the flash ends
  double T0;    // K: the flash's start
  double v;     // m3/kmol: the molar volume it ends at
};

// The ends the crept flashes reached after 1,000 Newton iterations.
TEST_F(PcsaftCreep, FlashesThatCreptEndAtTheirStateInFewIterations) {
  const std::vector<Crept> cases{{"PH", 200, 3e7, 210, 0.0354617533548154},
                                 {"PS", 200, 3e7, 210, 0.0354617533548154},
                                 {"PT", 218.421053, 3e7, 218.421053, 0.0368329183763194},
                                 {"PS", 218.421053, 16933840, 228.421053, 0.0375257868196679}};
  for (const Crept& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " at " + teststreams::number(c.T) + " K, " +
                 teststreams::number(c.P) + " Pa");
    auto state = teststreams::pt(pcsaft, c.P, c.T, co2);
    ASSERT_EQ(teststreams::recordedErrors(*state), "");
    EXPECT_LE(newton(*state), 100);
    auto s = teststreams::from(pcsaft, c.mode, *state, c.P, c.T0, co2);
    ASSERT_EQ(teststreams::recordedErrors(*s), "");
    EXPECT_LE(newton(*s), 100);
    EXPECT_NEAR(s->T.toDouble() / c.T, 1.0, 1e-8);
    EXPECT_NEAR(s->P.toDouble() / c.P, 1.0, 1e-8);
    EXPECT_NEAR(teststreams::total(*s).v.toDouble() / c.v, 1.0, 1e-8);
  }
}

// The grid's states around them, each flashed PT and back PH, PS from 10 K above, RT from 0.8
// of its pressure and PA at its vapour fraction (0.5 where it is one phase) from 10 K above.
struct Around {
  int states = 0, right = 0, errors = 0, elsewhere = 0, crept = 0;
};

void back(Around& a, Stream& state, const std::vector<double>& z, const char* mode, double P0,
          double T0) {
  const double alfa = teststreams::vapourFraction(state);
  const bool split = alfa > 0.0 && alfa < 1.0;
  const double fraction = std::string(mode) == "PA" ? (split ? alfa : 0.5) : NAN;
  auto s = teststreams::from(pcsaft, mode, state, P0, T0, z, fraction);
  a.crept += newton(*s) >= 500;
  const bool atState = std::fabs(s->T.toDouble() - state.T.toDouble()) <= 1e-4 &&
                       std::fabs(s->P.toDouble() / state.P.toDouble() - 1.0) <= 1e-6;
  if (!teststreams::recordedErrors(*s).empty())
    ++a.errors;
  else if (atState || (std::string(mode) == "PA" && !split))
    ++a.right;
  else
    ++a.elsewhere;
}

Around aroundTheStates(const std::vector<double>& z, const std::vector<double>& temperatures,
                       const std::vector<double>& pressures) {
  Around a;
  for (double T : temperatures)
    for (double P : pressures) {
      auto s = teststreams::pt(pcsaft, P, T, z);
      a.crept += newton(*s) >= 500;
      if (!teststreams::recordedErrors(*s).empty()) continue;
      ++a.states;
      back(a, *s, z, "PH", P, T + 10.0);
      back(a, *s, z, "PS", P, T + 10.0);
      back(a, *s, z, "RT", 0.8 * P, T);
      back(a, *s, z, "PA", P, T + 10.0);
    }
  return a;
}

// Above CO2's critical pressure its PA at 0.5 is refused by name: no saturation, two of those
// refusals and one RT after 500 Newton iterations or more (15 flashes from a start inside the
// loop).
TEST_F(PcsaftCreep, TheColdDenseCo2AroundThemEndsAtItsStates) {
  const Around a =
      aroundTheStates(co2, {200, 218.421053, 236.842105}, {9558497.852, 16933839.953, 3e7});
  EXPECT_EQ(a.states, 9);
  EXPECT_EQ(a.right, 27);
  EXPECT_EQ(a.errors, 9);
  EXPECT_EQ(a.elsewhere, 0);
  EXPECT_EQ(a.crept, 3);
}

}  // namespace

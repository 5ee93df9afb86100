// Cubic vapours a few K above the temperature at which the end of their branch meets P,
// flashed PH or PS from colder, where the vapour has no root at P. The flash starts just
// above that end, on the vapour's root, so that its Newton steps approach the state from
// below; from 0.1 % above the vapour's own mechanical-critical temperature, with the ideal
// gas's density, the first step passes the state and the end, onto the substitute of the
// unstable vapour, where the solve stalls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"

namespace {

class CubicVapourBranchEnd : public teststreams::WithKernelComponents {
protected:
  struct Outcome {
    bool right = false;
    std::string why;
  };

  // The flash in mode on the state's H and S from T0, right where it comes back to the state
  // (T within 1e-4 K) with its residuals within the flash's 1e-8 and no error.
  static Outcome back(const char* type, const char* mode, Stream& state, double T0,
                      const std::vector<double>& z) {
    auto s = teststreams::createStream<Stream>(type, Orvan::Persistency::Defaults("S", "end"));
    teststreams::setFeed(*s, state.P.toDouble(), T0, 0.001, z);
    teststreams::total(*s).H = teststreams::total(state).H;
    teststreams::total(*s).S = teststreams::total(state).S;
    s->flashoption = std::string(mode);
    s->go(Calculatable::sequential, 0);
    Outcome o;
    const double off = std::fabs(s->T.toDouble() - state.T.toDouble());
    const double r = teststreams::largestResidual(*s);
    o.right = s->errors.value.empty() && off < 1e-4 && r < 1e-8;
    o.why = "T off " + std::to_string(off) + " K, residual " + std::to_string(r) + "; " +
            teststreams::messages(*s);
    return o;
  }
};

}  // namespace

// States of the random sweeps (CO2, CH4, H2O, N2, O2), each a few K above the end of its
// branch at P, from 100 K colder, and the first one's water vapour 2.8 K above that end.
TEST_F(CubicVapourBranchEnd, PhAndPsFromColderComeBack) {
  struct Case {
    const char* type;
    const char* mode;
    double P, T, T0;
    std::vector<double> z;
  };
  const char* srk = "StreamKwongRedlichSoaveVapor";
  const char* pr = "StreamPengRobinsonVapor";
  // Water with traces; at 96.75 bar its branch ends at 533.23 K.
  const std::vector<double> water = {0, 2.1891526727982485e-06, 0.99999268077459469,
                                     1.5294508492163585e-06, 3.6006218832731628e-06};
  const std::vector<Case> cases = {
      {srk, "PS", 9675236.1900484301, 545.06765682094465, 445.06765682094465, water},
      {srk, "PS", 9675000.0, 536.0, 516.0, water},
      {srk, "PH", 2770536.718352553, 200.70425278724579, 100.70425278724579,
       {9.5914816702275215e-05, 0.83315332221420724, 0.16611656259069515, 0,
        0.00063420037839534015}},
      {pr, "PH", 4880378.9227576945, 291.79053173450751, 191.79053173450751,
       {0, 0, 0.49639109002676907, 0.50360890997323093, 0}},
      {pr, "PS", 9408518.8687484972, 520.9540211217967, 420.9540211217967,
       {0, 0, 0.96935809885342228, 0.02914701730997276, 0.0014948838366051385}},
      {pr, "PH", 13364976.318049142, 589.68536315417043, 489.68536315417043,
       {0, 6.6103276789250047e-06, 0.99999180970936075, 0, 1.5799629603722699e-06}},
      {pr, "PS", 3262355.8982013492, 249.95058987050211, 149.95058987050211,
       {0.99970339025405175, 7.2878747035092994e-05, 4.1254197661750501e-05,
        3.3406792223797487e-05, 0.00014907000902756335}},
  };
  int right = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.mode << " to " << c.T << " K from "
                                    << c.T0 << " K");
    auto state = teststreams::pt(c.type, c.P, c.T, c.z);
    ASSERT_TRUE(state->errors.value.empty()) << teststreams::messages(*state);
    const Outcome o = back(c.type, c.mode, *state, c.T0, c.z);
    EXPECT_TRUE(o.right) << o.why;
    right += o.right;
  }
  EXPECT_EQ(right, 7);
}

// The region of the first: its composition at 0.88, 1 and 1.14 of its pressure, states from
// 520 to 600 K in 4 K steps where the vapour has a root (PT with no warning), PH and PS from
// 100, 50 and 20 K colder.
TEST_F(CubicVapourBranchEnd, RegionOfTheWaterVapourMetFromColder) {
  const char* type = "StreamKwongRedlichSoaveVapor";
  const std::vector<double> z = {0, 2.1891526727982485e-06, 0.99999268077459469,
                                 1.5294508492163585e-06, 3.6006218832731628e-06};
  int states = 0, flashes = 0, right = 0;
  for (const double P : {8.5e6, 9.675e6, 11.0e6}) {
    for (double T = 520.0; T <= 600.0; T += 4.0) {
      auto state = teststreams::pt(type, P, T, z);
      if (!state->errors.value.empty() || !state->warnings.value.empty()) continue;
      ++states;
      for (const double colder : {100.0, 50.0, 20.0}) {
        for (const char* mode : {"PH", "PS"}) {
          SCOPED_TRACE(testing::Message() << mode << " to " << T << " K at " << P << " Pa from "
                                          << colder << " K colder");
          const Outcome o = back(type, mode, *state, T - colder, z);
          EXPECT_TRUE(o.right) << o.why;
          ++flashes;
          right += o.right;
        }
      }
    }
  }
  EXPECT_EQ(states, 50);
  EXPECT_EQ(flashes, 300);
  EXPECT_EQ(right, flashes);
}

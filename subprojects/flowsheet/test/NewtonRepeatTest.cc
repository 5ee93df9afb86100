// Sheets solved by Newton, edited and solved by Newton again, against fresh sheets solved by
// Newton at the edit. A number is written only in the form of the current derivative
// context: one that no evaluation of the second solve writes (the composition of an outlet
// without flow, the set-points of a unit fed nothing) holds the first solve's slopes, in
// directions that belong to other unknowns now, unless the solve starts without them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "UserSheets.h"

using usersheets::s;
using usersheets::total;

namespace {

class NewtonRepeat : public testflowsheet::WithSheet {};

void stopFeed(FlowSheet& fs) { testrouting::setState(s(fs, "FEED"), 1e5, 300.0, 0.0); }

}  // namespace

// The drum loop and the heater loop at a recycle of 0.5, each solved, edited and solved
// again: the same product as a fresh loop (flow to 1e-7 and, where it flows, enthalpy to
// 1e-7), and both clean. The drum loop with its feed stopped ended "convergence on deltax;
// dubious convergence" on the first solve's slopes where a fresh loop solves in 4 steps.
TEST_F(NewtonRepeat, AnEditedLoopSolvesAsAFreshOne) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<TestSheet>()> make;
    std::function<void(FlowSheet&)> edit;
  };
  const auto drum = [] { return usersheets::drumLoop(0.5); };
  const auto heater = [] { return usersheets::heaterLoop(0.5); };
  const auto closed = [](FlowSheet& fs) { usersheets::divide(fs, "DIV", 0.0); };
  const Case cases[] = {
      {"drum loop, feed stopped", drum, stopFeed},
      {"drum loop, feed at a fiftieth", drum,
       [](FlowSheet& fs) { testrouting::setState(s(fs, "FEED"), 1e5, 300.0, 0.0004); }},
      {"drum loop, recycle closed", drum, closed},
      {"heater loop, feed at a fiftieth", heater,
       [](FlowSheet& fs) { testrouting::setState(s(fs, "FEED"), 1e5, 300.0, 0.002); }},
      {"heater loop, recycle closed", heater, closed},
  };
  int agreed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto edited = c.make();
    edited->go(Calculatable::simultaneous, 0);
    ASSERT_EQ(usersheets::recorded(*edited), "");
    c.edit(*edited);
    edited->go(Calculatable::simultaneous, 0);
    auto fresh = c.make();
    c.edit(*fresh);
    fresh->go(Calculatable::simultaneous, 0);
    EXPECT_EQ(usersheets::recorded(*edited), "");
    EXPECT_EQ(usersheets::recorded(*fresh), "");
    const double n = total(*edited, "PROD").ndot.toDouble(),
                 nf = total(*fresh, "PROD").ndot.toDouble();
    const double h = total(*edited, "PROD").H.toDouble(), hf = total(*fresh, "PROD").H.toDouble();
    const bool flows = nf > 0.0;
    EXPECT_NEAR(n, nf, 1e-7 * nf + 1e-15);
    if (flows) {
      EXPECT_NEAR(h, hf, 1e-7 * std::fabs(hf));
    }
    agreed += usersheets::recorded(*edited).empty() && usersheets::recorded(*fresh).empty() &&
              std::fabs(n - nf) <= 1e-7 * nf + 1e-15 &&
              (!flows || std::fabs(h - hf) <= 1e-7 * std::fabs(hf));
  }
  EXPECT_EQ(agreed, 5);
}

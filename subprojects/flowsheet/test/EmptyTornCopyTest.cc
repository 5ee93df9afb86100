// A loop solved with its recycle at zero, so that its torn copy carries no flow, and solved
// again by go(simultaneous) after the recycle is raised. The copy without flow holds
// its original's mixture and a flash state at it, and its zero flows carry their
// derivatives into what they feed: the first Newton step to a flow is a step of the loop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "UserSheets.h"

using namespace usersheets;
using testflowsheet::WithSheet;

namespace {

class EmptyTornCopy : public WithSheet {};

enum Kind { drumKind, heaterKind, nestedKind };

std::unique_ptr<TestSheet> build(Kind kind, double recycle) {
  switch (kind) {
    case drumKind: return drumLoop(recycle);
    case heaterKind: return heaterLoop(recycle);
    default: return nest2(recycle, 0.0, 0.5);
  }
}
const char* divider(Kind kind) { return kind == nestedKind ? "D1" : "DIV"; }
const char* copyTag(Kind kind) { return kind == nestedKind ? "R1bis" : "RECYbis"; }
const char* product(Kind kind) { return kind == nestedKind ? "P1" : "PROD"; }

}  // namespace

// Recycles raised from zero to 0.01 ... 0.6 in the drum loop, the heater loop and the outer
// loop of two nested recycles converge by go(simultaneous) to the answer of a sheet built at
// that recycle and solved by calculate(). A copy at a fresh stream's default (298.15 K, equal
// fractions, the flash split of those) with its zero flows cut off from the mixer would end
// each at its first iteration with the answer of recycle 0. The copy's flash unknowns stay
// where they are while it has no flow, so the first steps to a large recycle are cut short:
// the Newton solve of the outer loop of the nested recycles raised to 0.6 runs out of
// iterations, and the calculation goes on from the passes, as a fresh sheet's starts: every
// case converges.
TEST_F(EmptyTornCopy, ARecycleRaisedFromZeroConvergesBySimultaneousCalculation) {
  const Kind kinds[] = {drumKind, heaterKind, nestedKind};
  const double raised[] = {0.01, 0.05, 0.3, 0.6};
  std::vector<std::string> failed;
  int converged = 0;
  for (Kind kind : kinds)
    for (double r : raised) {
      const std::string name = std::string(copyTag(kind)) + " at " + std::to_string(r);
      SCOPED_TRACE(name);
      auto fs = build(kind, 0.0);
      fs->go(Calculatable::simultaneous, 0);
      ASSERT_EQ(recorded(*fs), "");
      divide(*fs, divider(kind), r);
      fs->go(Calculatable::simultaneous, 0);
      const std::string errors = recorded(*fs);
      if (!errors.empty()) {
        failed.push_back(name + ": " + errors);
        continue;
      }
      ++converged;
      EXPECT_GT(componentFlow(*fs, copyTag(kind), 1), 0.0);
      auto reference = build(kind, r);
      reference->calculate(0);
      ASSERT_EQ(recorded(*reference), "");
      const double scale = total(*reference, product(kind)).ndot.toDouble();
      for (int i = 0; i < NCOMPONENTS; ++i)
        EXPECT_NEAR(componentFlow(*fs, product(kind), i),
                    componentFlow(*reference, product(kind), i), 1e-9 * scale)
            << i;
    }
  EXPECT_EQ(converged, 12);
  for (const std::string& f : failed) ADD_FAILURE() << f;
}

// A loop closed (recycle 0), solved fresh and solved again after the recycle is closed, in
// every mode: the torn copy carries no flow at all and its original's composition (1e-12),
// not a fresh stream's equal fractions (the passes' last flash of the copies) nor the ratios
// of the 1e-32 flows a Newton solve leaves of none.
TEST_F(EmptyTornCopy, AClosedRecycleCopyCarriesItsOriginalsMixtureAndNoFlow) {
  const Kind kinds[] = {drumKind, heaterKind, nestedKind};
  const char* const modeNames[] = {"calculate", "sequential", "simultaneous"};
  int checked = 0;
  for (Kind kind : kinds)
    for (int m = 0; m < 3; ++m)
      for (bool repeat : {false, true}) {
        SCOPED_TRACE(std::string(copyTag(kind)) + " " + modeNames[m] +
                     (repeat ? " closed again" : " fresh"));
        auto fs = build(kind, repeat ? 0.5 : 0.0);
        auto run = [&] {
          if (m == 0)
            fs->calculate(0);
          else
            fs->go(m == 1 ? Calculatable::sequential : Calculatable::simultaneous, 0);
        };
        run();
        if (repeat) {
          divide(*fs, divider(kind), 0.0);
          run();
        }
        ASSERT_EQ(recorded(*fs), "");
        const std::string original = std::string(copyTag(kind)).substr(0, 2) == "R1"
                                         ? std::string("R1")
                                         : std::string("RECY");
        EXPECT_EQ(total(*fs, copyTag(kind)).ndot.toDouble(), 0.0);
        for (int i = 0; i < NCOMPONENTS; ++i) {
          EXPECT_EQ(componentFlow(*fs, copyTag(kind), i), 0.0) << i;
          EXPECT_NEAR(total(*fs, copyTag(kind)).x[static_cast<std::size_t>(i)].toDouble(),
                      total(*fs, original).x[static_cast<std::size_t>(i)].toDouble(), 1e-12)
              << i;
        }
        ++checked;
      }
  EXPECT_EQ(checked, 18);
}

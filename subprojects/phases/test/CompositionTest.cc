// The compositions behind the phases' set-ups, before any phase is involved.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestComponents.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/phases/Composition.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace {

using namespace Phase::composition;
using testphases::WithComponents;

void expectNumbers(const std::vector<Value>& actual, const std::vector<double>& expected,
                   double tolerance) {
  // A size mismatch leaves this helper before the loop can index past the end, but the calling
  // test carries on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i].toDouble(), expected[i], tolerance) << "element " << i;
}

TEST(CompositionProfiles, BlendedProfilesOfTheWorkedExamples) {
  struct Case {
    const char* name;
    std::vector<double> profile;
    double blend;
    std::vector<double> fractions;
  };
  // The profiles are quarter or half waves scaled to sum 1: for five components 0, 0.7071, 1,
  // 0.7071, 0 sum to 2.4142, giving 0.7071 / 2.4142 = 0.2929. A blend of 0.1 gives every component
  // that floor and shares out the remaining 1 - 5 * 0.1: 0.1 + 0.5 * 0.2929 = 0.2464. Falling is
  // not rising reversed: 1, 0.7071, 0 against 0, 0.2929, 1 before scaling.
  const Case cases[] = {
      {"symmetrical, 5, no blend", symmetricalProfile(5), 0.0, {0.0, 0.2929, 0.4142, 0.2929, 0.0}},
      {"symmetrical, 5, blend 0.1", symmetricalProfile(5), 0.1, {0.1, 0.2464, 0.3071, 0.2464, 0.1}},
      {"rising, 3", asymmetricalProfile(3, true), 0.0, {0.0, 0.2265, 0.7735}},
      {"falling, 3", asymmetricalProfile(3, false), 0.0, {0.5858, 0.4142, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Value> w = blended(c.profile, c.blend);
    // Half a unit of the fourth decimal, the precision of the table.
    expectNumbers(w, c.fractions, 5e-5);
    double sum = 0;
    for (const Value& x : w) sum += x.toDouble();
    EXPECT_NEAR(sum, 1.0, 1e-15);
    EXPECT_TRUE(w.front().unit() == dimensionlessUnit);
  }
}

TEST(CompositionProfiles, EndsAreTinyButNotZero) {
  // cos(pi/2) in floating point: about 6e-17.
  const std::vector<double> p = symmetricalProfile(5);
  EXPECT_NE(p.front(), 0.0);
  EXPECT_LT(std::fabs(p.front()), 1e-16);
  EXPECT_NEAR(p[1], std::sqrt(0.5), 1e-15);
  EXPECT_DOUBLE_EQ(p[2], 1.0);
}

TEST(CompositionProfiles, DegenerateCasesAreNotFinite) {
  // One component (t = 0 / 0) and a blend of exactly 1 / n: the set-ups refuse these.
  EXPECT_FALSE(finite(blended(symmetricalProfile(1), 0.0)));
  EXPECT_FALSE(finite(blended(asymmetricalProfile(1, true), 0.0)));
  EXPECT_FALSE(finite(blended(symmetricalProfile(4), 0.25)));
  // Four floors of 0.2 still leave 0.2 for the profile, where four of 0.25 leave nothing.
  EXPECT_TRUE(finite(blended(symmetricalProfile(4), 0.2)));
}

TEST_F(WithComponents, ProportionalToMolarMasses) {
  testphases::setComponents({2, 4, 10});
  expectNumbers(proportional(molarMasses()), {0.125, 0.25, 0.625}, 1e-15);
  // The excluded component keeps its position with a zero, so indices still match the component
  // list: 2 / 6, 4 / 6, 0.
  expectNumbers(proportional(without(molarMasses(), 2)), {1.0 / 3, 2.0 / 3, 0.0}, 1e-15);
  // Equal masses in molar fractions: proportional to 1 / MW.
  expectNumbers(proportional(inverseMolarMasses()), {10.0 / 17, 5.0 / 17, 2.0 / 17}, 1e-15);
  // Excluding the sole component leaves a zero sum to divide by.
  testphases::setComponents({7});
  EXPECT_FALSE(finite(proportional(without(molarMasses(), 0))));
}

TEST(CompositionAssign, UnitsOfTheDestinationAreKept) {
  std::vector<Quantity> flows;
  flows.emplace_back("f[0]", "flow", 1.0, "kg/s", nullptr);
  flows.emplace_back("f[1]", "flow", 2.0, "kg/s", nullptr);
  assign(flows, inUnit({3.0, 4.0}, "kg/h"));
  EXPECT_DOUBLE_EQ(flows[1].toDouble(), 4.0 / 3600);
  clear(flows);
  EXPECT_EQ(flows[0].toDouble(), 0.0);
  EXPECT_TRUE(flows[0].unit() == Value(1, "kg/s").unit());
  // A molar flow cannot go into a mass flow; the first element is refused already.
  EXPECT_THROW(assign(flows, inUnit({5.0, 6.0}, "kmol/s")), ErrorUnit);
  // Still the zero from clear, so the refused assignment wrote nothing to the first element.
  EXPECT_EQ(flows[0].toDouble(), 0.0);
}

}  // namespace

// Assignments and their steps: damping, the limit of the relative change, the Wegstein step,
// the error measure, creation and refreshing in assembly order, and the setters' refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "orvan/flowsheet/SequentialAssembly.h"
#include "orvan/utility/testing/ErrorOf.h"

namespace {

// Every assignment active unless listed.
class Assembly : public SequentialAssembly {
public:
  bool isAssignmentActive(std::list<Assignment*>::iterator& it) const override {
    return inactive.count((*it)->tag) == 0;
  }
  std::set<std::string> inactive;
};

Assignment& add(Assembly& a, Value& lhs, double rhs, const std::string& tag = "x") {
  auto end = a.createAt();
  a.makeAssignment(end, lhs, Value(rhs), tag, "x[i] + y[i]", 3,
                   Orvan::Utility::ScalingMode::noscaling, 0.0, 1.0, One);
  return *a.assignments().back();
}

// A refresh of every assignment with these right-hand sides, in order.
void refresh(Assembly& a, std::vector<Value*> lhs, std::vector<double> rhs) {
  auto it = a.refreshFrom();
  for (std::size_t k = 0; k < lhs.size(); ++k)
    a.makeAssignment(it, *lhs[k], Value(rhs[k]), "other", "", 0, Orvan::Utility::ScalingMode::log,
                     5.0, 6.0, Value(2.0));
}

}  // namespace

TEST(SequentialAssembly, DirectStepWithDampingAndMaximumChange) {
  struct Case {
    const char* name;
    double damping, maxChange, lhs, rhs, expected;
  };
  const Case cases[] = {
      {"plain substitution", 0.0, 1.0, 10.0, 20.0, 20.0},
      {"damping 0.5", 0.5, 1.0, 10.0, 20.0, 15.0},
      {"change limited upwards", 0.0, 0.1, 100.0, 150.0, 110.0},
      {"change limited downwards", 0.0, 0.1, 100.0, 50.0, 90.0},
      {"a zero left-hand side is not limited", 0.0, 0.1, 0.0, 50.0, 50.0},
      {"a zero maximum change does not limit", 0.0, 0.0, 100.0, 150.0, 150.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Assembly a;
    if (c.damping != 0.0) a.setDamping(c.damping);
    if (c.maxChange != 1.0) a.setMaxChange(c.maxChange);
    Value x(c.lhs);
    add(a, x, 0.0);
    refresh(a, {&x}, {c.rhs});
    a.directstep();
    EXPECT_NEAR(x.toDouble(), c.expected, 1e-12);
  }
}

TEST(SequentialAssembly, NewAssemblyDefaultsAndSetterRefusals) {
  Assembly a;
  EXPECT_EQ(a.damping(), 0.0);
  EXPECT_EQ(a.maxChange(), 1.0);
  EXPECT_EQ(a.neqs(), 0);
  EXPECT_EQ(a.deltaseq(), 0.0);
  for (double bad : {1.0, 1.5, -0.1}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(errorOf([&] { a.setDamping(bad); }), "no error");
    EXPECT_NE(errorOf([&] { a.setMaxChange(bad); }), "no error");
  }
  EXPECT_EQ(a.damping(), 0.0);
  EXPECT_EQ(a.maxChange(), 1.0);
}

TEST(SequentialAssembly, CreationStoresDescriptionAndScalerAndMarksTheLeftHandSide) {
  Assembly a;
  Value x(1.0);
  x.setInput();
  Assignment& first = add(a, x, 2.0);
  EXPECT_EQ(first.description, "x[3] + y[3]");
  EXPECT_EQ(first.RHS.toDouble(), 2.0);
  EXPECT_EQ(first.oldLHS.toDouble(), 2.0);
  EXPECT_FALSE(x.input());
  EXPECT_TRUE(x.output());
  ASSERT_EQ(a.scalers().size(), 1u);
  Value y(1.0);
  auto end = a.createAt();
  a.makeAssignment(end, y, Value(0.0), "y", "x[i] + y[i]", -2,
                   Orvan::Utility::ScalingMode::noscaling, 0.0, 1.0, One);
  EXPECT_EQ(a.assignments().back()->description, "x[-2] + y[-2]");
  Value z(1.0);
  end = a.createAt();
  a.makeAssignment(end, z, Value(0.0), "z", "plain", 7, Orvan::Utility::ScalingMode::noscaling, 0.0,
                   1.0, One);
  EXPECT_EQ(a.assignments().back()->description, "plain");
  EXPECT_EQ(a.neqs(), 3);
  EXPECT_EQ(a.scalers().size(), 3u);
}

TEST(SequentialAssembly, RefreshKeepsTagAndScalerAndSetsScale) {
  Assembly a;
  Value x(1.0);
  add(a, x, 2.0, "kept");
  refresh(a, {&x}, {4.0});
  const Assignment& r = *a.assignments().front();
  EXPECT_EQ(r.tag, "kept");
  EXPECT_EQ(r.oldRHS.toDouble(), 2.0);
  EXPECT_EQ(r.RHS.toDouble(), 4.0);
  EXPECT_EQ(r.scale.toDouble(), 2.0);
  EXPECT_EQ(a.scalers().front()->mode(), Orvan::Utility::ScalingMode::noscaling);
}

TEST(SequentialAssembly, InactiveAssignmentKeepsItsLeftHandSide) {
  Assembly a;
  a.inactive.insert("x");
  Value x(5.0);
  add(a, x, 9.0);
  refresh(a, {&x}, {9.0});
  a.directstep();
  EXPECT_EQ(x.toDouble(), 5.0);
  EXPECT_EQ(a.assignments().front()->delta(), 0.0);
}

TEST(SequentialAssembly, DeltaIsRelativeForLargeAndAbsoluteForSmallValues) {
  Assembly a;
  Value x(1.0);
  Assignment& r = add(a, x, 3.0);
  r.oldLHS = Value(1.0);
  r.RHS = Value(3.0);
  EXPECT_NEAR(r.delta(), 2.0 / 3.0, 1e-15);
  r.oldLHS = Value(3.0);
  EXPECT_EQ(r.delta(), 0.0);
}

TEST(SequentialAssembly, WegsteinFallsBackToSubstitutionAndUsesTheSecantOtherwise) {
  Assembly a;
  Value x(0.0);
  add(a, x, 0.0);
  // g(x) = 0.5 x + 1, fixed point 2. The first step has no history: substitution.
  auto g = [](double v) { return 0.5 * v + 1.0; };
  refresh(a, {&x}, {g(x.toDouble())});
  a.wegsteinstep();
  EXPECT_EQ(x.toDouble(), 1.0);
  // With a secant through two points of a linear g the step lands on the fixed point.
  refresh(a, {&x}, {g(x.toDouble())});
  a.wegsteinstep();
  EXPECT_NEAR(x.toDouble(), 2.0, 1e-12);
}

// A secant slope near one makes Wegstein's q = psi / (psi - 1) huge: from x = 1 with
// g(1) = 1.999 after x = 0, g(0) = 1 (psi = 0.999, q = -999) the step would go to 1000 and
// on to flows of 1e306 in a loop whose g bends. Bounded, q stays within [-5, 0]: the step
// goes at most six times as far as substitution, and a slope beyond one (psi = 3, q = 1.5)
// is substitution itself.
TEST(SequentialAssembly, WegsteinFactorIsBounded) {
  struct Case {
    double g0, g1, next;
  };
  const Case cases[] = {
      {1.0, 1.999, -5.0 * 1.0 + 6.0 * 1.999},  // psi 0.999: q bounded to -5
      {1.0, 1.5, 2.0},                         // psi 0.5: q = -1, within the bounds
      {1.0, 4.0, 4.0},                         // psi 3: q bounded to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g1);
    Assembly a;
    Value x(0.0);
    add(a, x, 0.0);
    refresh(a, {&x}, {c.g0});
    a.wegsteinstep();  // substitution: x = g(0)
    ASSERT_EQ(x.toDouble(), c.g0);
    refresh(a, {&x}, {c.g1});
    a.wegsteinstep();
    EXPECT_NEAR(x.toDouble(), c.next, 1e-12);
  }
}

TEST(SequentialAssembly, PurgeDeletesAssignmentsTogetherWithTheirScalers) {
  Assembly a;
  Value x(0.0), y(0.0);
  add(a, x, 1.0, "x");
  add(a, y, 1.0, "y");
  a.purgeAss();
  EXPECT_EQ(a.neqs(), 0);
  EXPECT_TRUE(a.scalers().empty());
  add(a, y, 1.0, "y");
  EXPECT_EQ(a.scalers().size(), 1u);
}

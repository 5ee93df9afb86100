// The derivative-context stack and the registration of independent variables.
#include "ScopedContext.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Context.h"
#include "orvan/value/GenericActive.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The load-time context (0 directions, dense) is current when tests start.
TEST(BaseActive, LoadTimeContextIsCurrent) {
  // Only a lower bound, as the test needs no more than the load-time context being there.
  EXPECT_GE(BaseActive::stackSize(), 1);
  EXPECT_EQ(BaseActive::context(), 0);
  EXPECT_FALSE(BaseActive::sparse());
  ASSERT_NE(BaseActive::current(), nullptr);
  EXPECT_EQ(BaseActive::current()->numberDirections(), 0);
}

// The counts 5 and 6 lie on either side of the change from dense to sparse, and 0 after 20 shows
// that a new context also switches sparse off again.
TEST(BaseActive, RollAndUnroll) {
  const int depth = BaseActive::stackSize();
  const struct {
    int n;
    bool sparse;
  } pushes[] = {{3, false}, {20, true}, {0, false}, {5, false}, {6, true}};
  for (const auto& p : pushes) {
    BaseActive::rollContext(p.n);
    EXPECT_EQ(BaseActive::context(), p.n);
    EXPECT_EQ(BaseActive::sparse(), p.sparse);
    EXPECT_EQ(BaseActive::current()->numberDirections(), p.n);
  }
  EXPECT_EQ(BaseActive::stackSize(), depth + 5);
  // Each pop must bring back the entry below: at i = 4 the context of 6 goes and 5, dense,
  // returns; at i = 1 the context of 20 goes and 3 returns. The first push has no entry below it
  // in the array, so its pop is checked separately.
  for (int i = 4; i >= 1; --i) {
    BaseActive::unRollContext();
    EXPECT_EQ(BaseActive::context(), pushes[i - 1].n);
    EXPECT_EQ(BaseActive::sparse(), pushes[i - 1].sparse);
  }
  // Popping the last solver context gives back the load-time 0 directions.
  BaseActive::unRollContext();
  EXPECT_EQ(BaseActive::context(), 0);
  EXPECT_EQ(BaseActive::stackSize(), depth);
}

TEST(BaseActive, SetNumDirChangesOnlyTheCount) {
  ScopedContext c(20);
  BaseActive::setNumDir(2);
  EXPECT_EQ(BaseActive::context(), 2);
  // Two directions would be dense in a newly rolled context, but setNumDir leaves the form alone,
  // and the current Context object keeps its 20.
  EXPECT_TRUE(BaseActive::sparse());
  EXPECT_EQ(BaseActive::current()->numberDirections(), 20);
  // Puts the count back in step with the context before c goes out of scope.
  BaseActive::setNumDir(20);
}

TEST(BaseActive, NegativeDirectionCountIsRefused) {
  const int depth = BaseActive::stackSize();
  EXPECT_THROW(Context(-1), std::length_error);
  // The refusal must come before anything is pushed, which the unchanged depth and count below
  // confirm.
  EXPECT_THROW(BaseActive::rollContext(-1), std::length_error);
  EXPECT_EQ(BaseActive::stackSize(), depth);
  EXPECT_EQ(BaseActive::context(), 0);
}

// More initializers only count; the stack stays until the last one goes.
TEST(BaseActive, InitializerCounts) {
  const int depth = BaseActive::stackSize();
  {
    ActiveInitializer extra;
    EXPECT_EQ(BaseActive::stackSize(), depth);
  }
  EXPECT_EQ(BaseActive::stackSize(), depth);
  EXPECT_NE(BaseActive::current(), nullptr);
}

TEST(ActiveDirections, SetActiveAndInactiveDense) {
  ScopedContext c(3);
  Active a(7);
  a.setDer(0, 5);
  a.setDer(1, 6);
  // Makes a an independent variable: the derivatives 5 and 6 set above are wiped, direction 2
  // becomes 1, the value 7 stays, and the context records the address of a.
  a.setActive(2);
  EXPECT_TRUE(a.isGenericActive());
  EXPECT_EQ(a.der(0), 0);
  EXPECT_EQ(a.der(1), 0);
  EXPECT_EQ(a.der(2), 1);
  EXPECT_EQ(a.val(), 7);
  EXPECT_EQ(BaseActive::current()->direction(2), &a);
  EXPECT_EQ(BaseActive::current()->direction(1), nullptr);

  a.setDer(0, 4);
  // Clears direction 2 only, so the 4 just set in direction 0 survives, unlike with setActive.
  a.setInactive(2);
  EXPECT_FALSE(a.isGenericActive());
  EXPECT_EQ(a.der(0), 4);
  EXPECT_EQ(a.der(2), 0);
  EXPECT_EQ(BaseActive::current()->direction(2), nullptr);
}

TEST(ActiveDirections, SetActiveSparse) {
  ScopedContext c(300);
  Active a(1);
  a.setDer(4, 2);
  a.setActive(250);
  // The pair for direction 4 is gone, so a single pair is left.
  EXPECT_EQ(a.printFull(), "1 [  (250)1 ]");
  EXPECT_EQ(BaseActive::current()->direction(250), &a);
  a.setInactive(250);
  // The pair stays in the list with a derivative of 0 instead of being removed.
  EXPECT_EQ(a.printFull(), "1 [  (250)0 ]");
  EXPECT_EQ(BaseActive::current()->direction(250), nullptr);
}

TEST(ActiveDirections, WithoutDirectionsOnlyTheMarkChanges) {
  ScopedContext c(0);
  Active a(3);
  a.setActive(0);
  EXPECT_TRUE(a.isGenericActive());
  // A context of 0 directions has no slot to record a in, so the lookup gives null.
  EXPECT_EQ(BaseActive::current()->direction(0), nullptr);
  a.setInactive(0);
  EXPECT_FALSE(a.isGenericActive());
}

// The calling order of the equation solvers: one unknown per direction.
TEST(ActiveDirections, JacobianOfTwoResiduals) {
  ScopedContext c(2);
  Active x(2), y(3);
  x.setActive(0);
  y.setActive(1);
  const Active f = x * x * y - 4.0 * y;  // df/dx = 2xy = 12, df/dy = x^2 - 4 = 0
  const Active g = exp(x / y) + log(y);  // dg/dx = e^(x/y)/y, dg/dy = -x e^(x/y)/y^2 + 1/y
  // The results carry their own derivatives, so taking the unknowns out of the context before the
  // checks does not alter f or g.
  x.setInactive(0);
  y.setInactive(1);
  const double e = std::exp(2.0 / 3.0);
  EXPECT_NEAR(f.der(0), 12, 1e-12);
  EXPECT_NEAR(f.der(1), 0, 1e-12);
  EXPECT_NEAR(g.der(0), e / 3, 1e-12);
  // With x = 2 and y = 3, -x/y^2 gives -2/9 and 1/y gives 1/3.
  EXPECT_NEAR(g.der(1), -2 * e / 9 + 1.0 / 3, 1e-12);
}

TEST(ContextPrint, OneLinePerDirection) {
  ScopedContext c(2);
  Active a(1), b(2);
  a.setActive(0);
  b.setActive(1);
  ::testing::internal::CaptureStdout();
  // The printing has to happen while a and b are still registered, because it goes through the
  // numbers recorded in the context.
  BaseActive::current()->print();
  const std::string out = ::testing::internal::GetCapturedStdout();
  a.setInactive(0);
  b.setInactive(1);
  EXPECT_EQ(out, "Directions_[0] = 1 [ 1 0  ]\nDirections_[1] = 2 [ 0 1  ]\n");
}

TEST(ContextSlots, OutOfRangeIndicesAreIgnored) {
  // This context is used directly and never made current. Its valid slots are 0 and 1, so index 2
  // tests the first one past the end.
  Context c(2);
  Active a;
  c.addDirection(2, &a);
  c.addDirection(-1, &a);
  c.removeDirection(7);
  EXPECT_EQ(c.direction(2), nullptr);
  EXPECT_EQ(c.direction(-1), nullptr);
  c.addDirection(1, &a);
  EXPECT_EQ(c.direction(1), &a);
  c.removeDirection(1);
  EXPECT_EQ(c.direction(1), nullptr);
}

}  // namespace

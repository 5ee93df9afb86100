// The consistency checks of derivative numbers stop the process in every
// build type once strict_ro is on.
#include "ScopedContext.h"
#include "orvan/value/GenericActive.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Restores the flag for the tests that run in this process.
class StrictCheck : public ::testing::Test {
protected:
  void SetUp() override { saved_ = strict_ro; }
  void TearDown() override { strict_ro = saved_; }
  bool saved_ = false;
};

using StrictCheckDeathTest = StrictCheck;

TEST_F(StrictCheckDeathTest, AssignmentToActiveNumberWithDirections) {
  ScopedContext c(2);
  Active a(1), b(2);
  a.setActive(0);
  // Standard output goes to standard error so that the severe-error line is
  // matched ahead of the failed condition.
  EXPECT_DEATH(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        strict_ro = true;
        a = b;
      },
      "severe error: incorrect derivative calculation\n.*Assertion `\\(numdir == 0\\) \\|\\| "
      "!strict_ro \\|\\| !active_' failed");
  a.setInactive(0);
}

TEST_F(StrictCheckDeathTest, SelfAssignmentIsCheckedToo) {
  ScopedContext c(7);
  Active a(1);
  a.setActive(3);
  EXPECT_DEATH(
      {
        strict_ro = true;
        const Active& self = a;
        a = self;
      },
      "\\(numdir == 0\\) \\|\\| !strict_ro \\|\\| !active_");
  a.setInactive(3);
}

TEST_F(StrictCheckDeathTest, ReactivatingAnActiveNumber) {
  ScopedContext c(3);
  Active a(1);
  a.setActive(0);
  EXPECT_DEATH(
      {
        strict_ro = true;
        a.setActive(1);
      },
      "GenericActive.cc:[0-9]+: .*setActive.*Assertion `!strict_ro \\|\\| !active_' failed");
  a.setInactive(0);
}

TEST_F(StrictCheck, AssignmentWithoutDirectionsIsAccepted) {
  strict_ro = true;
  ScopedContext c(0);
  Active a(1);
  a.setActive(0);
  a = Active(5);
  EXPECT_EQ(a.val(), 5);
  EXPECT_TRUE(a.isGenericActive());
  a.setInactive(0);
}

TEST_F(StrictCheck, ChecksAreOffWithoutStrictFlag) {
  strict_ro = false;
  ScopedContext c(2);
  Active a(1), b(2);
  b.setDer(1, 3);
  a.setActive(0);
  a.setActive(0);
  a = b;  // assignment keeps the mark
  EXPECT_TRUE(a.isGenericActive());
  EXPECT_EQ(a.der(1), 3);
  EXPECT_EQ(a.der(0), 0);
  a.setInactive(0);
}

}  // namespace

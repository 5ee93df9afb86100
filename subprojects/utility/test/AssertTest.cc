/*
 * Checks that ORVAN_ASSERT lets a true condition pass and aborts on a false one, naming file,
 * line, function and condition.
 */
#include <gtest/gtest.h>

#include "orvan/utility/Assert.h"

namespace {

int half(int even) {
  ORVAN_ASSERT(even % 2 == 0);
  return even / 2;
}

TEST(AssertDeathTest, FailedCheckAbortsWithSourceAndCondition) {
  EXPECT_EQ(half(4), 2);
  // The statement runs in a child process, so the abort does not end the test program. The pattern
  // leaves the line number open, and half may move within the file.
  EXPECT_DEATH(half(3), "AssertTest.cc:[0-9]+: .*half.*: Assertion `even % 2 == 0' failed");
}

}  // namespace

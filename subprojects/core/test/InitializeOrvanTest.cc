/*
 * Checks that starting and stopping the library pair up: the first call of each kind returns true,
 * a repeated one returns false, and the cycle can be run again.
 */
#include <gtest/gtest.h>

#include <string>

#include "orvan/core/OrvanInitializer.h"
#include "orvan/core/OrvanVersion.h"
#include "orvan/core/testing/FakeComponentList.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/value/BaseActive.h"

TEST(InitializeOrvan, OnceOnlyUntilUninitialized) {
  // Initialising changes process-wide state, so the strict flag is saved here and put back at the
  // end, and the stack depth is kept for comparison.
  const bool strict = strict_ro;
  const int depth = BaseActive::stackSize();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(initializeOrvan());
  EXPECT_FALSE(initializeOrvan());
  const std::string banner = testing::internal::GetCapturedStdout();
  // The banner is printed once, by the call that initialised.
  const auto first = banner.find(orvanVersion);
  ASSERT_NE(first, std::string::npos) << banner;
  EXPECT_EQ(banner.find(orvanVersion, first + 1), std::string::npos) << banner;
  EXPECT_EQ(initializationCounter, 1);
  EXPECT_EQ(verbosityGlobal, 2);
  EXPECT_TRUE(strict_ro);
  EXPECT_EQ(NodeFactory::builtin(), static_cast<int>(NodeFactory::types().size()));
  EXPECT_EQ(BaseActive::context(), 0);  // a context with no directions
  EXPECT_EQ(BaseActive::stackSize(), depth + 1);

  FakeComponentList list({"CO2", "water"});
  // The list object is still in scope, yet uninitialising empties the component list it reports
  // on.
  EXPECT_TRUE(uninitializeOrvan());
  EXPECT_EQ(NCOMPONENTS, 0);
  EXPECT_EQ(list.size(), 0);
  EXPECT_FALSE(uninitializeOrvan());
  EXPECT_EQ(initializationCounter, 0);

  // The library can be initialised again.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(initializeOrvan());
  // Ends the capture and drops the second banner, which was checked above.
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(uninitializeOrvan());
  strict_ro = strict;
  EXPECT_EQ(BaseActive::stackSize(), depth);
}

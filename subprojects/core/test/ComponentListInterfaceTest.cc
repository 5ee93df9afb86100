/*
 * Checks that a component list installs itself on construction, is reached through the global
 * functions and NCOMPONENTS, and is gone after destruction, and how a missing name is reported.
 */
#include <gtest/gtest.h>

#include "orvan/core/testing/FakeComponentList.h"

TEST(ComponentListInterface, InstalledListIsReachableAndRemovedOnDestruction) {
  EXPECT_EQ(installedComponentList(), nullptr);
  {
    FakeComponentList list({"CO2", "methane"});
    EXPECT_EQ(installedComponentList(), &list);
    EXPECT_EQ(NCOMPONENTS, 2);
    EXPECT_EQ(componentList("f").lookup("methane"), 1);
    EXPECT_EQ(componentList("f").name(0), "CO2");
  }
  EXPECT_EQ(installedComponentList(), nullptr);
  EXPECT_EQ(NCOMPONENTS, 0);
  EXPECT_THROW(componentList("f"), Error);
}

TEST(ComponentListInterface, UninstallLeavesAnotherListInPlace) {
  FakeComponentList list({"water"});
  FakeComponentList other({"N2"});
  // The second list took the place of the first, so removing the first, no longer installed, must
  // not clear the pointer to the second.
  uninstallComponentList(&list);
  EXPECT_EQ(installedComponentList(), &other);
}

TEST(ErrorNoComponent, MessageNamesTheComponent) {
  FakeComponentList list({"CO2"});
  try {
    list.lookup("argon");
    FAIL() << "lookup of a missing name must throw";
  } catch (Error& e) {
    EXPECT_NE(e.message().find("Non-existing component error: Component argon not found in "
                               "component list\n"),
              std::string::npos)
        << e.message();
  }
}

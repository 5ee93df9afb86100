// The global component list.
#include <gtest/gtest.h>

#include "orvan/components/ListComponents.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/utility/Error.h"

namespace {

class ListComponentsTest : public testing::Test {
protected:
  // Empties the component list before the test and after it.
  orvantesting::ScopedComponents scoped_;
};

TEST_F(ListComponentsTest, EmptyList) {
  EXPECT_EQ(components.size(), 0);
  EXPECT_EQ(NCOMPONENTS, 0);
  EXPECT_EQ(components.compnames(), "");
  EXPECT_FALSE(components.exists("CO2"));
  EXPECT_THROW(components.lookup("CO2"), ErrorNoComponent);
  components.clear();
  EXPECT_EQ(components.size(), 0);
}

TEST_F(ListComponentsTest, IsTheInstalledComponentList) {
  EXPECT_EQ(installedComponentList(), &components);
  components.addcomp(new testfluids::ethanol("A"));
  EXPECT_EQ(componentList("test").size(), 1);
  EXPECT_EQ(componentList("test").name(0), "A");
  EXPECT_EQ(componentList("test").lookup("A"), 0);
}

TEST_F(ListComponentsTest, AddAndLookUp) {
  auto* a = new testfluids::ethanol("A");
  auto* b = new testfluids::ethanol("B");
  components.addcomp(a);
  components.addcomp(b);
  components.addcomp(testfluids::water("H2O").release());
  EXPECT_EQ(components.size(), 3);
  EXPECT_EQ(NCOMPONENTS, 3);
  EXPECT_EQ(components.compnames(), "A;B;H2O");
  EXPECT_EQ(components.lookup("B"), 1);
  EXPECT_EQ(components[1], b);
  EXPECT_EQ(components[1]->id(), 1);
  EXPECT_EQ(components["A"], a);
  EXPECT_EQ(a->id(), 0);
  EXPECT_EQ(components.name(2), "H2O");
  EXPECT_TRUE(components.exists("H2O"));
  EXPECT_FALSE(components.exists("h2o"));  // byte-wise comparison
}

TEST_F(ListComponentsTest, MissingNameMessage) {
  components.addcomp(new testfluids::ethanol("CO2"));
  try {
    components["co2"];
    FAIL() << "no error";
  } catch (ErrorNoComponent& e) {
    EXPECT_EQ(e.message(),
              "Error was thrown by function: ListComponents::lookup\n"
              "Non-existing component error: Component co2 not found in component list\n");
  }
}

// A repeated name is appended and takes the name over; only the same object added twice
// (it would be deleted twice) and null are refused, leaving the list as it was.
TEST_F(ListComponentsTest, RepeatedNameAppendsSameObjectAndNullAreRefused) {
  auto* first = new testfluids::ethanol("A");
  auto* second = new testfluids::ethanol("A");
  components.addcomp(first);
  components.addcomp(new testfluids::ethanol("B"));
  components.addcomp(second);
  EXPECT_EQ(components.size(), 3);
  EXPECT_EQ(NCOMPONENTS, 3);
  EXPECT_EQ(second->id(), 2);
  EXPECT_EQ(components.lookup("A"), 2);
  EXPECT_EQ(components["A"], second);
  EXPECT_EQ(components[0], first);
  EXPECT_EQ(components.compnames(), "A;B;A");

  EXPECT_THROW(components.addcomp(second), Error);
  EXPECT_THROW(components.addcomp(nullptr), Error);
  EXPECT_EQ(components.size(), 3);
  EXPECT_EQ(NCOMPONENTS, 3);
  EXPECT_EQ(second->id(), 2);
  EXPECT_EQ(components.compnames(), "A;B;A");
}

TEST_F(ListComponentsTest, ClearDeletesAndStartsAgainAtZero) {
  components.addcomp(new testfluids::ethanol("A"));
  components.addcomp(new testfluids::ethanol("B"));
  components.clear();
  EXPECT_EQ(components.size(), 0);
  EXPECT_EQ(NCOMPONENTS, 0);
  EXPECT_EQ(components.compnames(), "");
  EXPECT_FALSE(components.exists("A"));
  auto* c = new testfluids::ethanol("B");
  components.addcomp(c);
  EXPECT_EQ(c->id(), 0);
  EXPECT_EQ(components.lookup("B"), 0);
  EXPECT_EQ(NCOMPONENTS, 1);
}

// The guard every test uses: it empties the list on entry and on leaving, install()
// replaces the list, and a refused component does not leave the rest half installed.
TEST(ScopedComponents, InstallsAndEmptiesTheList) {
  components.addcomp(new testfluids::ethanol("stale"));
  {
    orvantesting::ScopedComponents scoped{new testfluids::ethanol("A"),
                                          testfluids::water("H2O").release()};
    EXPECT_EQ(components.compnames(), "A;H2O");
    scoped.install({new testfluids::ethanol("B")});
    EXPECT_EQ(components.compnames(), "B");
    EXPECT_THROW(
        scoped.install({new testfluids::ethanol("C"), nullptr, new testfluids::ethanol("D")}),
        Error);
    EXPECT_EQ(components.compnames(), "C");
  }
  EXPECT_EQ(components.size(), 0);
  EXPECT_EQ(NCOMPONENTS, 0);
}

// Not a fixture test: what it adds stays in the list until the process ends, when the
// list's destruction deletes it (a crash there fails the test run).
TEST(ListComponentsAtExit, ComponentsLeftInTheListAreDeletedAtExit) {
  components.clear();
  components.addcomp(new testfluids::ethanol("left"));
  components.addcomp(testfluids::water("H2O").release());
  EXPECT_EQ(NCOMPONENTS, 2);
}

}  // namespace

/*
 * Exercises a store of named integer and string options that callers fill by chained calls or from
 * command-line arguments. The first value stored under a name stays, and that rule lets options
 * handed from parent to child override the child's own settings. Integers and strings are kept
 * apart, so lookups, counts and printing treat them as two maps.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "orvan/persistency/Defaults.h"

using Orvan::Persistency::Defaults;

namespace {

std::string printed(const Defaults& d) {
  std::ostringstream out;
  d.print_(out);
  return out.str();
}

TEST(Defaults, ChainedOptionsAndTheFirstValueWins) {
  Defaults d("GM", "Gas membrane unit");
  d("nStage", 3)("typeT", "Membrane12Rtsc");
  d("nStage", 5);
  // addStringOption follows the same first-value rule as the call operator, so typeT keeps its
  // earlier text.
  d.addStringOption("typeT", "Other");
  EXPECT_EQ(d.si("nStage"), 3);
  EXPECT_EQ(d.ss("typeT"), "Membrane12Rtsc");
  EXPECT_EQ(d.size(), 2);
  EXPECT_EQ(d.tag(), "GM");
  EXPECT_EQ(d.description(), "Gas membrane unit");
}

TEST(Defaults, AbsentOptionsReadAsMinusOneAndEmpty) {
  Defaults d("a", "b");
  EXPECT_EQ(d.si("x"), -1);
  EXPECT_EQ(d.ss("x"), "");
  // The address check pins that an absent text yields a reference to the shared emptyString_, not
  // to a temporary. A stored -1 or empty text looks the same as an absent one through si and ss;
  // siCheck and ssCheck tell them apart.
  EXPECT_EQ(&d.ss("x"), &Defaults::emptyString_);
  EXPECT_FALSE(d.siCheck("x"));
  EXPECT_FALSE(d.ssCheck("x"));
}

TEST(Defaults, IntegerAndStringOptionsMayShareAName) {
  Defaults d;
  d("type", 1)("type", "text");
  EXPECT_EQ(d.size(), 2);
  EXPECT_TRUE(d.siCheck("type"));
  EXPECT_TRUE(d.ssCheck("type"));
}

TEST(Defaults, RelayedOptionsBeatTheChildsOwnSettings) {
  Defaults parent("M", "Membrane");
  parent("typeT", "Membrane12Rtsc");
  // relay copies the parent's options under a new tag and description. As typeT is then already
  // present, the child's later value is ignored, while nIn is new and gets stored.
  Defaults child = parent.relay("S1", "Stage 1");
  child("typeT", "Membrane12Cstr")("nIn", 2);
  EXPECT_EQ(child.ss("typeT"), "Membrane12Rtsc");
  EXPECT_EQ(child.si("nIn"), 2);
  EXPECT_EQ(child.tag(), "S1");
  EXPECT_EQ(child.description(), "Stage 1");
  EXPECT_EQ(parent.tag(), "M");
}

TEST(Defaults, FilterKeepsPrefixedOptionsWithoutThePrefix) {
  Defaults d("T", "D");
  d("stage1.n", 3)("stage2.n", 4)("stage1.", 5)("stage", 6)("stage1.type", "X")("other", "Y");
  Defaults f = d.filter("stage1.");
  EXPECT_EQ(f.tag(), "T");
  EXPECT_EQ(f.description(), "D");
  ASSERT_EQ(f.msi().size(), 2u);
  EXPECT_EQ(f.si("n"), 3);
  // "stage1." equals the prefix, so its 5 ends up under the empty name; "stage" lacks the dot and
  // is dropped.
  EXPECT_EQ(f.si(""), 5);
  ASSERT_EQ(f.mss().size(), 1u);
  EXPECT_EQ(f.ss("type"), "X");
}

TEST(Defaults, ParseArgvCountsEveryArgumentWithAnEqualsSign) {
  const char* argv[] = {"prog", "nStage=3", "typeT=StreamVapor", "x=", "=5", "flag"};
  Defaults d;
  // "=5" is counted but not stored, hence four arguments yet a size of 3; "prog" and "flag" have
  // no equals sign.
  EXPECT_EQ(d.parseArgv(6, argv), 4);
  EXPECT_EQ(d.si("nStage"), 3);
  EXPECT_EQ(d.ss("typeT"), "StreamVapor");
  EXPECT_TRUE(d.ssCheck("x"));
  EXPECT_EQ(d.ss("x"), "");
  EXPECT_EQ(d.size(), 3);
}

TEST(Defaults, ParseArgvReadsIntegersLikeStrtol) {
  struct Case {
    const char* argument;
    int value;
  } cases[] = {{"n=-2", -2},
               {"n=3abc", 3},
               {"n=+7", 7},
               {"n=-x", 0},
               {"n=99999999999", 2147483647},
               {"n=-99999999999", -2147483647 - 1}};
  // A leading sign is enough to make the value an integer, so "-x" gives 0, and out-of-range
  // numbers stop at the int limits.
  for (const auto& c : cases) {
    Defaults d;
    EXPECT_EQ(d.parseArgv(1, &c.argument), 1);
    EXPECT_TRUE(d.siCheck("n")) << c.argument;
    EXPECT_EQ(d.si("n"), c.value) << c.argument;
  }
  // A value starting with a letter is a text even when digits follow; "a=b=c" keeps "b=c".
  const char* more[] = {"s=x1", "a=b=c"};
  Defaults d;
  EXPECT_EQ(d.parseArgv(2, more), 2);
  EXPECT_EQ(d.ss("s"), "x1");
  EXPECT_EQ(d.ss("a"), "b=c");
}

TEST(Defaults, PrintForm) {
  EXPECT_EQ(printed(Defaults()), "[ si [] ss []]");
  Defaults d;
  d("nStage", 3)("typeT", "StreamVapor");
  EXPECT_EQ(printed(d), "[ si [[ nStage, 3] ] ss [[ typeT, StreamVapor] ]]");
}

}  // namespace

// Every two-feed testbed case, single and multi-stage, after an input that is refused or
// extreme and then put right, calculates to a fresh case's numbers: the component flows of
// both products, their temperatures and the stage cut to 1e-9.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "TwoFeedTesting.h"

using testtwofeed::difference;
using testtwofeed::firstError;
using testtwofeed::gpu;
using testtwofeed::Outcome;
using testtwofeed::outcome;
using testtwofeed::presets;
using testtwofeed::TwoFeedCase;

namespace {

struct Excursion {
  const char* path;
  int index;  // -1 for a scalar
  double extreme;
  double good;
  const char* unit;
};

const Excursion excursions[] = {
    {"GM.A", -1, 0.0, 20.0, "m2"},
    {"GM.A", -1, 1e5, 20.0, "m2"},
    {"GM.A", -1, 1e-3, 20.0, "m2"},
    {"FEED:Tphase.ndot", -1, 0.0, 1e-3, "kmol/s"},
    {"FEED:Tphase.ndot", -1, 1e3, 1e-3, "kmol/s"},
    {"PERMEATESWEEP:Tphase.ndot", -1, 0.0, 1e-4, "kmol/s"},
    {"PERMEATESWEEP:Tphase.ndot", -1, 1e-12, 1e-4, "kmol/s"},
    {"GM.permeance", 0, 0.0, 100.0, "GPU"},
    {"GM.permeance", 0, 1e-3 / gpu, 100.0, "GPU"},
    {"GM.permeance", 1, 1e-9 / gpu, 3.3333333333333335, "GPU"},
    {"PERMEATESWEEP.P", -1, 13.0, 1.2, "bar"},
    {"GM.deltaPretentate", -1, 1e6, 0.5e5, "Pa"},
    {"GM.deltaPpermeate", -1, 2e5, 0.0, "Pa"},
    {"FEED.T", -1, 450.0, 343.15, "K"},
    {"FEED:Tphase.ndot", -1, 1e-9, 1e-3, "kmol/s"},
    {"PERMEATESWEEP.T", -1, 450.0, 333.15, "K"},
};

Value& at(FlowSheet& t, const Excursion& e) {
  return e.index < 0 ? static_cast<Value&>(t.Q(e.path)) : t.Q(e.path, e.index);
}

}  // namespace

// The linear-average module given no feed and then 1e-3 kmol/s, or 1e5 m2 and then 20 m2,
// calculates what a new case does: neither the closure's root at a stage cut of 1 ("energy
// flow unbalance") nor a retentate at tens of thousands of kelvin.
TEST_F(TwoFeedCase, LinearModuleRecoversFromNoFeedAndAHugeArea) {
  auto reference = fresh("Test2<Membrane22Linear>");
  reference->calculate(0);
  ASSERT_EQ(firstError(*reference), "");
  const Outcome want = outcome(*reference);
  struct Case {
    const char* path;
    double extreme, good;
    const char* unit;
  };
  const Case cases[] = {{"FEED:Tphase.ndot", 0.0, 1e-3, "kmol/s"}, {"GM.A", 1e5, 20.0, "m2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto t = fresh("Test2<Membrane22Linear>");
    t->calculate(0);
    t->Q(c.path).set(c.extreme, c.unit);
    t->calculate(0);
    t->Q(c.path).set(c.good, c.unit);
    t->calculate(0);
    EXPECT_EQ(firstError(*t), "");
    EXPECT_EQ(difference(outcome(*t), want, 1e-9), "");
  }
}

// Each of the 96 excursions (16 on each registered two-feed case), from the reference's
// solution to the extreme value and back: the case ends without error on the fresh
// numbers. What an excursion can leave behind, and the case must not keep: stage-cut
// estimates at the closure's root 1 or near 0, exchanger bounds widened by a failed solve,
// torn streams of an extreme area.
TEST_F(TwoFeedCase, EveryCaseRecoversFromEveryExcursion) {
  int run = 0, failed = 0, off = 0;
  for (const std::string& preset : presets) {
    auto reference = fresh(preset);
    reference->calculate(0);
    ASSERT_EQ(firstError(*reference), "") << preset;
    const Outcome want = outcome(*reference);
    for (const Excursion& e : excursions) {
      SCOPED_TRACE(preset + " " + e.path + (e.index < 0 ? "" : std::to_string(e.index)) + " " +
                   testing::PrintToString(e.extreme));
      auto t = fresh(preset);
      t->calculate(0);
      at(*t, e).set(e.extreme, e.unit);
      t->calculate(0);
      at(*t, e).set(e.good, e.unit);
      t->calculate(0);
      ++run;
      const std::string error = firstError(*t);
      if (!error.empty()) {
        ++failed;
        ADD_FAILURE() << "error: " << error;
        continue;
      }
      const std::string diff = difference(outcome(*t), want, 1e-9);
      if (!diff.empty()) {
        ++off;
        ADD_FAILURE() << diff;
      }
    }
  }
  EXPECT_EQ(run, 96);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(off, 0);
}

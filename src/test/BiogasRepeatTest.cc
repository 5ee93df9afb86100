// The Yelmask plants calculated again: whatever the case calculated before, a calculation at
// a feed ends as a new case calculated at that feed ends, in every published number (1e-9)
// and every error. Feeds are set as a case sets them: in SI, with the input flag raised.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PlantTesting.h"
#include "multistage/StageDriving.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/HeldStreams.h"
#include "orvan/utility/Error.h"

namespace {

const char* const feedPath = "FEED:Tphase.ndot";

class BiogasRepeat : public testplant::PlantTest {
protected:
  // The feed set (value and input flag) and the plant calculated; false where it threw.
  static bool calculateAt(FlowSheet& p, double feed) {
    Value& q = p.Q(feedPath);
    q.value_rw() = feed;
    q.setInput();
    testing::internal::CaptureStdout();
    bool thrown = false;
    try {
      p.calculate(0);
    } catch (Error& e) {
      thrown = true;
      ADD_FAILURE() << "at feed " << feed << ": " << e.message();
    }
    testing::internal::GetCapturedStdout();
    return !thrown;
  }
};

// Whether v holds a derivative in either form (read outside any context).
bool carries(const Value& v) {
  double sum = v.value().dernorm();
  for (const auto& pair : v.value().sparseDerivatives()) sum += std::fabs(pair.second);
  return sum != 0.0;
}

// The numbers of the node and of everything inside it that hold a derivative: quantities,
// the streams' flash temperature, pressure and set-points, the streams units hold.
int numbersWithDerivatives(Node& node) {
  int n = 0;
  if (auto* object = dynamic_cast<Object*>(&node))
    for (const Quantity& q : object->quantities()) n += carries(q) ? 1 : 0;
  if (const auto* flash = dynamic_cast<const FlashBase*>(&node))
    for (const Value* v : {&flash->Temperature(), &flash->Pressure(), &flash->Pset(),
                           &flash->Tset(), &flash->Hset(), &flash->Sset(), &flash->rhoset()})
      n += carries(*v) ? 1 : 0;
  if (auto* holder = dynamic_cast<HeldStreams*>(&node))
    for (Stream* held : holder->heldStreams()) n += numbersWithDerivatives(*held);
  for (Node& child : node.children()) n += numbersWithDerivatives(child);
  return n;
}

}  // namespace

// A calculation's Newton solve leaves derivatives on the plant's numbers (over a thousand in
// Yelmask2010Fig2 at its default feed, its enthalpy set-points among them); a start as a new
// case leaves none, as a new case holds none.
TEST_F(BiogasRepeat, AStartAsNewLeavesNoDerivativeOfAnEarlierSolve) {
  auto p = setUpPlant("Yelmask2010Fig2");
  EXPECT_EQ(numbersWithDerivatives(*p), 0);
  ASSERT_TRUE(calculateAt(*p, p->Q(feedPath).toDouble()));
  EXPECT_GT(numbersWithDerivatives(*p), 1000);
  Orvan::Multistage::startAsNew(*p);
  EXPECT_EQ(numbersWithDerivatives(*p), 0);
}

// Without feed the plant has nothing to upgrade: no product, no power, no error. Calculated
// at a flowing feed first, the same plant took the derivatives that feed's Newton solve left
// on its numbers into the next solve (an empty mixer outlet's composition, an empty
// compressor's enthalpy and entropy set-points: numbers no evaluation without flow writes),
// whose Jacobian then held slopes of a recycle that no longer flows, and it ended "local
// minimum" or "plateau" where a new case solves.
TEST_F(BiogasRepeat, WithoutFeedAfterAFlowingCalculationItIsANewCase) {
  struct Row {
    int stages;
    std::vector<double> before;  // feeds in kmol/s, calculated in turn; < 0: the default
  };
  const Row rows[] = {
      {0, {-1}}, {2, {-1}}, {5, {-1}}, {2, {0.1, -1}}, {5, {0.1, -1}}, {2, {1e-12, -1}},
  };
  int off = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE("stages " + std::to_string(r.stages) + " after " +
                 std::to_string(r.before.size()));
    auto fresh = setUpPlant("Yelmask2010Fig2", r.stages);
    const double standard = fresh->Q(feedPath).toDouble();
    ASSERT_TRUE(calculateAt(*fresh, 0.0));
    const testplant::PlantState want = testplant::stateOf(*fresh);
    EXPECT_TRUE(want.errors.empty()) << want.errors.front();
    EXPECT_EQ(fresh->Q("power").toDouble(), 0.0);
    EXPECT_EQ(fresh->Q("RETEB:Tphase.ndot").toDouble(), 0.0);
    auto again = setUpPlant("Yelmask2010Fig2", r.stages);
    for (const double feed : r.before) ASSERT_TRUE(calculateAt(*again, feed < 0 ? standard : feed));
    ASSERT_TRUE(calculateAt(*again, 0.0));
    const std::vector<std::string> d = testplant::differences(testplant::stateOf(*again), want);
    if (!d.empty()) {
      ++off;
      ADD_FAILURE() << testplant::shown(d);
    }
  }
  EXPECT_EQ(off, 0);
}

// The three Yelmask types at feeds of 0, 1e-12 kmol/s and 0.02, 1 and 20 times their
// default, each calculated on a case calculated at each other feed of the list first, against
// a new case at that feed: 3 x 5 x 4 repeats, none differing.
TEST_F(BiogasRepeat, DISABLED_EveryFeedAfterEveryOtherIsANewCase) {
  const char* const types[] = {"Yelmask2010Fig2", "Yelmask2010Fig2FreeFlowRtsc",
                               "Yelmask2010Fig2FreeFlowCstr"};
  int repeats = 0, off = 0, failedNew = 0;
  for (const char* type : types) {
    const double standard = setUpPlant(type)->Q(feedPath).toDouble();
    const std::vector<double> feeds = {0.0, 1e-12, 0.02 * standard, standard, 20 * standard};
    for (const double feed : feeds) {
      auto fresh = setUpPlant(type);
      ASSERT_TRUE(calculateAt(*fresh, feed));
      const testplant::PlantState want = testplant::stateOf(*fresh);
      if (!want.errors.empty()) ++failedNew;
      for (const double earlier : feeds) {
        if (earlier == feed) continue;
        SCOPED_TRACE(std::string(type) + " at " + testing::PrintToString(feed) + " after " +
                     testing::PrintToString(earlier));
        auto again = setUpPlant(type);
        ASSERT_TRUE(calculateAt(*again, earlier));
        ASSERT_TRUE(calculateAt(*again, feed));
        ++repeats;
        const std::vector<std::string> d = testplant::differences(testplant::stateOf(*again), want);
        if (!d.empty()) {
          ++off;
          ADD_FAILURE() << testplant::shown(d);
        }
      }
    }
  }
  EXPECT_EQ(repeats, 60);
  EXPECT_EQ(off, 0);
  EXPECT_EQ(failedNew, 0);
}

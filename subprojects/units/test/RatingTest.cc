// The heat-transfer rating base: required and excess area from a duty and a mean
// temperature difference.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/RatingHeat.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A concrete heat rating that keeps the base's behaviour.
class RatingHeatPlain : public RatingHeat {
public:
  static constexpr std::string_view typeName = "RatingHeatPlain";
  // type() returns a reference, so the name needs a string that outlives the call. typeName alone
  // would not do: a string made from it inside type() would be gone on return.
  static const std::string type_;
  using RatingHeat::RatingHeat;
  const std::string& type() const override { return type_; }
};
const std::string RatingHeatPlain::type_{RatingHeatPlain::typeName};
// The check before registering lets several tests, or one test repeated in the same process, call
// this without registering the class twice.
void registerTestRatings() {
  if (!NodeFactory::registered("RatingHeatPlain"))
    NodeFactory::registerClass<RatingHeatPlain>(
        {.description = "rating for tests", .category = "option"});
}

// The returned temporary is built directly in the caller's variable (C++17), with no copy or move.
// Parent pointers that the constructor gives to the quantities, such as U.parent(), therefore
// point at the caller's object.
RatingHeat bareHeatRating() {
  return RatingHeat(Defaults("R", "rating"), 0, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(RatingHeat, FreshValuesFlagsAndIdentity) {
  RatingHeat r(Defaults("R", "rating"), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(r.type(), "RatingHeat");
  EXPECT_EQ(r.category(), Orvan::Utility::Category::option);
  EXPECT_EQ(static_cast<int>(r.category()), 5);
  EXPECT_EQ(r.objectiveFunction(), nullptr);
  EXPECT_DOUBLE_EQ(r.U.toDouble(), 100.0);
  EXPECT_DOUBLE_EQ(r.Ft.toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(r.A.toDouble(), 10.0);
  EXPECT_DOUBLE_EQ(r.Areq.toDouble(), 10.0);
  EXPECT_DOUBLE_EQ(r.excessArea.toDouble(), 1.0);
  EXPECT_EQ(r.U.parent(), &r);
  EXPECT_EQ(r.U.getUnit(), Value(1.0, "W/(m2*K)").getUnit());
  // The constructor leaves the quantities without flags. They are neither input nor output until
  // setup() runs, and Ft stays that way even afterwards.
  for (const Quantity* q : {&r.U, &r.Ft, &r.A, &r.Areq, &r.excessArea}) {
    EXPECT_FALSE(q->input()) << q->tag();
    EXPECT_FALSE(q->output()) << q->tag();
  }
  r.setup();
  EXPECT_TRUE(r.U.input());
  EXPECT_TRUE(r.A.input());
  EXPECT_TRUE(r.Areq.output());
  EXPECT_TRUE(r.excessArea.output());
  EXPECT_FALSE(r.Ft.input());
  EXPECT_FALSE(r.Ft.output());
}

// U 100 W/(m2 K), A 10 m2: 100 kW over 10 K need 100 m2, so a tenth of it is there.
TEST(RatingHeat, RequiredAndExcessArea) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double Ft, duty, MTD, Areq, excessArea;
  };
  // Areq = |duty| / (U Ft MTD) and excessArea = A / Areq. With Ft 0.8 that is 1e5 / (100 * 0.8 *
  // 10) = 125 m2 and 10 / 125 = 0.08. The last two rows keep the limits of the division: no
  // difference needs an infinite area, no duty needs none.
  const Case cases[] = {
      {"worked example", 1.0, 1e5, 10.0, 100.0, 0.1},
      {"negative duty", 1.0, -1e5, 10.0, 100.0, 0.1},
      {"correction factor", 0.8, 1e5, 10.0, 125.0, 0.08},
      {"no difference", 1.0, 1e5, 0.0, inf, 0.0},
      {"no duty", 1.0, 0.0, 10.0, 0.0, inf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RatingHeat r = bareHeatRating();
    r.Ft = Value(c.Ft);
    const Quantity duty("duty2", "duty", c.duty, "W", nullptr);
    const Quantity MTD("MTD", "mean difference", c.MTD, "K", nullptr);
    r.rate(duty, MTD);
    r.calculate(0);
    // The difference of two infinities is not a number, so infinite results are tested by isinf.
    // For the row without duty the relative tolerance is 0, so Areq must be exactly 0.
    if (std::isinf(c.Areq))
      EXPECT_TRUE(std::isinf(r.Areq.toDouble()));
    else
      EXPECT_NEAR(r.Areq.toDouble(), c.Areq, 1e-12 * c.Areq);
    if (std::isinf(c.excessArea))
      EXPECT_TRUE(std::isinf(r.excessArea.toDouble()));
    else
      EXPECT_NEAR(r.excessArea.toDouble(), c.excessArea, 1e-12);
    EXPECT_EQ(r.Areq.getUnit(), Value(1.0, "m2").getUnit());
  }
}

TEST(RatingHeat, WrongDimensionFailsAndKeepsTheArea) {
  RatingHeat r = bareHeatRating();
  // 42 differs from the fresh value of 10, so the last check can tell an area left alone from one
  // that was reset.
  r.Areq = Value(42.0, "m2");
  const Quantity duty("duty2", "duty", 1e5, "W", nullptr);
  // Without the kelvin the quotient has the unit m2 K instead of m2 and cannot become an area.
  const Quantity MTD("MTD", "mean difference", 10.0, "", nullptr);
  const std::string message = errorOf([&] { r.rate(duty, MTD); });
  EXPECT_TRUE(contains(message, "incompatible units")) << message;
  EXPECT_TRUE(contains(message, "Called from function: ")) << message;
  EXPECT_TRUE(contains(message, "RatingHeat::rate")) << message;
  EXPECT_DOUBLE_EQ(r.Areq.toDouble(), 42.0);
}

TEST(RatingHeat, EachCalculationCountsOnce) {
  RatingHeat r = bareHeatRating();
  for (int verbosity : {-100, 0, 100}) {
    SCOPED_TRACE(verbosity);
    r.setVerbosity(verbosity);
    const int before = r.nCalculations.value;
    testing::internal::CaptureStdout();
    r.calculate(0);
    // The text is dropped, but the call is needed: it ends the capture, and gtest allows one
    // stdout capture at a time.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.nCalculations.value, before + 1);
  }
}

TEST(RatingHeat, DerivedRatingStoredAndRestored) {
  // This must come before both create() calls, which look the class up by its name.
  registerTestRatings();
  std::unique_ptr<Node> node(NodeFactory().create("RatingHeatPlain", Defaults("R", "rating"), 0,
                                                  nullptr, nullptr, nullptr));
  auto& r = dynamic_cast<RatingHeat&>(*node);
  EXPECT_EQ(r.type(), "RatingHeatPlain");
  r.U = Value(250.0, "W/(m2*K)");
  // 5e4 / (250 * 20) = 10 m2, with Ft at its fresh value of 1.
  r.rate(Quantity("d", "duty", 5e4, "W", nullptr), Quantity("t", "mtd", 20.0, "K", nullptr));
  MemoryPersistency store;
  const uint32_t id = r.insert(&store);
  // Defaults() carries no values, so the U of 250 can come only from the stored record; a fresh
  // rating has 100.
  std::unique_ptr<Node> back(
      NodeFactory().create("RatingHeatPlain", Defaults(), id, &store, nullptr, nullptr));
  auto& b = dynamic_cast<RatingHeat&>(*back);
  EXPECT_DOUBLE_EQ(b.U.toDouble(), 250.0);
  EXPECT_DOUBLE_EQ(b.Areq.toDouble(), 10.0);
}

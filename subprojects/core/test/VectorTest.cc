/*
 * Tests the closeness check for doubles and the two views that present a std::vector of Value or
 * of Quantity as a sequence of values. Reading, summing and writing through a view are covered,
 * including how a sum treats derivatives and units. The test with active quantities opens a
 * derivative context and closes it again before it ends.
 */
#include "orvan/core/Vector.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(Vector, CloseIsRelativeExceptNearZero) {
  struct Case {
    double a, b, tolerance;
    bool close;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The pair 1e-7 and -1e-7 is close despite the opposite signs, because both magnitudes are below
  // 1e-6. A NaN is close to nothing, itself included.
  const Case cases[] = {
      {0, 1e-9, 1e-6, true},                           // both below the tolerance
      {100, 100.00001, 1e-6, true},                    // relative difference 5e-8
      {1, 1.1, 1e-6, false},        {0, 0, 0, false},  // neither test is strict with a zero
                                                       // tolerance
      {-5, -5, 0, false},           {-5, -5, 1e-12, true}, {1e-7, -1e-7, 1e-6, true},
      {1, -1, 0.5, false},          {nan, 1, 1e-6, false}, {nan, nan, 1e-6, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(close(c.a, c.b, c.tolerance), c.close) << c.a << " " << c.b << " " << c.tolerance;
}

}  // namespace

namespace {

std::vector<Quantity> fractions() {
  std::vector<Quantity> q;
  q.reserve(3);
  q.emplace_back("x0", "mole fraction", 0.2, "", nullptr);
  q.emplace_back("x1", "mole fraction", 0.3, "", nullptr);
  q.emplace_back("x2", "mole fraction", 0.5, "", nullptr);
  return q;
}

TEST(Vector, SumOfQuantityFractionsCarriesDerivatives) {
  std::vector<Quantity> q = fractions();
  BaseActive::rollContext(3);
  // Each fraction gets its own derivative slot, so the sum must have derivative 1 in all three.
  for (int i = 0; i < 3; ++i) q[static_cast<std::size_t>(i)].value_rw().setActive(i);
  const Vector view(q);
  const Value s = view.sum();
  EXPECT_NEAR(s.toDouble(), 1.0, 1e-15);
  EXPECT_EQ(s.getUnit(), Zero.getUnit());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(s.value().der(k), 1.0) << k;
  // Equal addresses show that the view refers to the Value part of the quantity and holds no copy.
  EXPECT_EQ(&view[1], static_cast<const Value*>(&q[1]));
  // Set back while the context still exists, in the reverse order of the setup.
  for (int i = 0; i < 3; ++i) q[static_cast<std::size_t>(i)].value_rw().setInactive(i);
  BaseActive::unRollContext();
}

TEST(Vector, ValueViewsAndEmptySum) {
  std::vector<Value> v{Value(0.25), Value(0.75)};
  const Vector view(v);
  EXPECT_EQ(view[1].toDouble(), 0.75);
  EXPECT_EQ(view.sum().toDouble(), 1.0);
  v.push_back(Value(1.0));  // the view sees the resize
  // 0.25 + 0.75 + 1.0. The push may have moved the elements, so a view must not rely on an element
  // pointer from its construction.
  EXPECT_EQ(view.sum().toDouble(), 2.0);
  const std::vector<Value> none;
  EXPECT_EQ(Vector(none).sum().toDouble(), 0.0);
}

TEST(Vector, SumOfValuesWithUnitsIsAUnitError) {
  // Both values are in K, so the error does not come from a mismatch between the two.
  const std::vector<Value> temperatures{Value(300.0, "K"), Value(310.0, "K")};
  EXPECT_THROW(Vector(temperatures).sum(), ErrorUnit);
}

TEST(MutableVector, WritesReachTheViewedVariables) {
  std::vector<Quantity> q = fractions();
  MutableVector mq(q);
  mq[2] = Value(0.1);
  EXPECT_EQ(q[2].toDouble(), 0.1);
  EXPECT_EQ(q[2].tag(), "x2");  // the Item part stays
  std::vector<Value> v{Value(1.0), Value(2.0)};
  MutableVector mv(v);
  mv[0] = Value(5.0);
  EXPECT_EQ(v[0].toDouble(), 5.0);
}

}  // namespace

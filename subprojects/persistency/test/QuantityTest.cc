/*
 * Checks quantities, their vectors and matrices, the quantity option and the published range.
 * Values are converted to SI units on construction, and assignment later replaces only the value
 * and keeps tag, description and parent. Matrices keep their elements in one vector by columns,
 * which explains the index arithmetic and the two different range errors. The store tests write
 * values, read them into separate targets and compare, including numbers a store cannot take as
 * they are.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestTypes.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityOption.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/persistency/testing/MemoryPersistency.h"

using Orvan::Persistency::QuantityOption;

namespace {

// Works for each type with a print method that takes a stream; used here for vectors and matrices.
template <class T>
std::string printed(const T& v) {
  std::ostringstream out;
  v.print(out);
  return out.str();
}

TEST(Quantity, ConstructionConvertsToSI) {
  Quantity p("P", "pressure", 1.0, "bar", nullptr);
  EXPECT_DOUBLE_EQ(p.toDouble(), 100000.0);
  EXPECT_EQ(p.getUnit(), "m^-1 kg s^-2");
  EXPECT_EQ(p.type(), "Quantity");
  Quantity t("T", "temperature", 25.0, "°C", nullptr);
  // The Celsius scale needs an offset as well as a factor: 25 + 273.15 = 298.15. The sum may be
  // rounded, hence the tolerance.
  EXPECT_NEAR(t.toDouble(), 298.15, 1e-12);
  // A unit given by its exponents is taken as SI already, so 2.5 is stored unchanged. The single 1
  // in fourth place is the metre.
  Quantity si("x", "", 2.5, UnitArray(0, 0, 0, 1, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(si.getUnit(), "m");
  EXPECT_EQ(si.toDouble(), 2.5);
}

TEST(Quantity, AssignmentChangesTheValuePartOnly) {
  Node r = makeRoot("R");
  Quantity a("T", "temperature", 300.0, "K", &r);
  const Quantity b("U", "other", 350.0, "K", nullptr);
  a = b;
  EXPECT_EQ(a.toDouble(), 350.0);
  EXPECT_EQ(a.tag(), "T");
  EXPECT_EQ(a.description(), "temperature");
  EXPECT_EQ(a.parent(), &r);
  a = Value(10.0, std::string("K"));
  EXPECT_EQ(a.toDouble(), 10.0);
  // Unit rules of Value: a different unit is refused.
  EXPECT_NE(errorOf([&] { a = Value(1.0, std::string("bar")); }).find("incompatible units"),
            std::string::npos);
  Quantity c("c", "", 1.0, "K", &r);
  Quantity d(std::move(c));
  EXPECT_EQ(d.parent(), &r);
  // The moved-from quantity gives up its parent, so only the new one still refers to the node.
  EXPECT_EQ(c.parent(), nullptr);
  EXPECT_EQ(d.toDouble(), 1.0);
}

TEST(Quantity, ArithmeticWithAQuantityOnTheRight) {
  const Quantity q("q", "", 2.0, "K", nullptr);
  const Value sum = Value(1.0, std::string("K")) + q;
  EXPECT_EQ(sum.toDouble(), 3.0);
  const Value product = Value(3.0, std::string("m")) * q;
  // Multiplication combines the units, while the subtraction below needs equal ones and fails for
  // m and K.
  EXPECT_EQ(product.getUnit(), "m K");
  EXPECT_NE(errorOf([&] { Value(1.0, std::string("m")) - q; }).find("incompatible units"),
            std::string::npos);
}

TEST(QuantityVector, ResizeAppendsZerosInTheFirstElementsUnit) {
  QuantityVector v("x", "", 1, Value(5.0, std::string("K")), nullptr);
  v.resize(3);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v.value[2].toDouble(), 0.0);
  EXPECT_EQ(v.value[2].getUnit(), "K");
  EXPECT_EQ(v.unit(), "K");
  // With no first element there is no unit to copy, so unit() is empty and the elements added by
  // resize have none until they are assigned.
  QuantityVector empty("e", "", 0, Value(1.0), nullptr);
  EXPECT_EQ(empty.unit(), "");
  empty.resize(2);
  // No unit set yet: the first assignment (a read from the store) gives it one.
  EXPECT_TRUE(empty.value[1].unit().isUnset());
  empty.value[1] = Value(3.0, std::string("K"));
  EXPECT_EQ(empty.value[1].getUnit(), "K");
  EXPECT_EQ(printed(v), "[\"5 K\", \"0 K\", \"0 K\"]");
  EXPECT_EQ(v.type(), "QuantityVector");
  EXPECT_FALSE(v.input());
  v.setInput();
  EXPECT_TRUE(v.input());
}

TEST(QuantityMatrix, StoredByColumns) {
  QuantityMatrix m("m", "", {2, 2}, Value(0.0), nullptr);
  m(0, 1) = Value(1.0);
  m(1, 0) = Value(2.0);
  m(1, 1) = Value(3.0);
  ASSERT_EQ(m.size(), 4u);
  // With two rows, (row, column) is element column * 2 + row: (1, 0) with value 2 is element 1,
  // and (0, 1) with value 1 is element 2.
  const double expected[] = {0, 2, 1, 3};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(m.value[k].toDouble(), expected[k]);
}

TEST(QuantityMatrix, TwoByThreeIndexingAndPrint) {
  QuantityMatrix m("m", "", {2, 3}, Value(1.0, std::string("K")), nullptr);
  EXPECT_EQ(m.rows(), 2u);
  EXPECT_EQ(m.size(), 6u);
  // Row 1, column 2 is element 2 * 2 + 1 = 5, the last of six.
  EXPECT_EQ(&m(1, 2), &m.value[5]);
  EXPECT_EQ(printed(m), "[[\"1 K\", \"1 K\", \"1 K\"], [\"1 K\", \"1 K\", \"1 K\"]]");
  // The row is checked by the matrix itself, because (2, 0) would give element 2, which exists but
  // is (0, 1).
  EXPECT_EQ(
      errorOf([&] { m(2, 0); }),
      "Error was thrown by function: QuantityMatrix::operator()\n"
      "Generic Run-Time error: row index is outside range: index larger than number of rows\n");
  // Column 3 gives element 3 * 2 + 0 = 6, just past the end, so the vector's own check catches it
  // and another function is named.
  EXPECT_EQ(errorOf([&] { m(0, 3); }),
            "Error was thrown by function: TypeVector::at\n"
            "Generic Run-Time error: index is outside range: index larger than vector size\n");
  const QuantityMatrix& c = m;
  EXPECT_EQ(c(1, 1).toDouble(), 1.0);
  EXPECT_EQ(m.type(), "QuantityMatrix");
}

TEST(QuantityMatrix, ShortAndEmptyMatricesPrint) {
  QuantityMatrix none("m", "", {0, 4}, Value(1.0), nullptr);
  EXPECT_EQ(printed(none), "[]");
  QuantityMatrix m("m", "", {3, 1}, Value(1.0), nullptr);
  m.resize(2);  // fewer elements than rows
  // resize changes the number of elements but not of rows. Two elements fill no whole column of
  // three, so each row prints empty.
  EXPECT_EQ(m.rows(), 3u);
  EXPECT_EQ(printed(m), "[[], [], []]");
}

TEST(QuantityMatrix, NegativeSizesRaiseAnError) {
  // The last case matters because -2 * -3 = 6 is positive: a check of the product alone would let
  // it pass.
  struct Case {
    int rows, columns;
  } cases[] = {{-1, 3}, {3, -1}, {-2, -3}};
  for (const auto& c : cases)
    EXPECT_NE(errorOf([&] {
                QuantityMatrix("m", "", {c.rows, c.columns}, Value(0.0), nullptr);
              }).find("Generic Run-Time error: cannot create a matrix of negative size"),
              std::string::npos)
        << c.rows << " x " << c.columns;
  EXPECT_NE(errorOf([] { QuantityVector("v", "", -1, Value(0.0), nullptr); }), "no error");
}

TEST(QuantityMatrix, MoveTakesElementsAndRows) {
  Node r = makeRoot("R");
  QuantityMatrix a("a", "", {2, 2}, Value(1.0), &r);
  QuantityMatrix b(std::move(a));
  EXPECT_EQ(b.rows(), 2u);
  EXPECT_EQ(b.size(), 4u);
  EXPECT_EQ(b.parent(), &r);
  // The moved-from matrix is read on purpose: it must be left without elements and without a
  // parent.
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(a.parent(), nullptr);
}

TEST(QuantityOption, HeldInSIWithTheExponentForm) {
  QuantityOption p("FEED.P", "feed pressure", 1.0, "bar");
  EXPECT_DOUBLE_EQ(p.value, 100000.0);
  EXPECT_EQ(p.unit, "m^-1 kg s^-2");
  // The text carries the converted number and SI unit, not the 1 bar that was given.
  EXPECT_EQ(p.json(),
            "{\"fulltag\":\"FEED.P\",\"description\":\"feed pressure\",\"value\":100000,"
            "\"unit\":\"m^-1 kg s^-2\"}");
  QuantityOption t("FEED.T", "feed temperature", 25.0, "°C");
  EXPECT_NEAR(t.value, 298.15, 1e-12);
  EXPECT_EQ(t.unit, "K");
  // An unknown unit fails in the constructor, so no option with an unconverted value can exist.
  EXPECT_NE(errorOf([] { QuantityOption("x", "", 1.0, "furlong"); }), "no error");
}

// Numbers go through bound on the way in: infinities and tiny numbers are clamped,
// NaN reads back as NaN.
TEST(QuantityStore, NumbersRoundTripThroughTheStore) {
  MemoryPersistency store;
  Node r = makeRoot("R");
  r.insert(&store);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One value for each path through the store: NaN, infinity, a number below the smallest normal
  // double of about 2.2e-308, and an ordinary one that also needs a unit conversion.
  Quantity a("a", "", nan, "K", &r), b("b", "", inf, "K", &r), c("c", "", 1e-310, "K", &r),
      d("d", "", -2.5, "bar", &r);
  a.setInput();
  d.setOutput();
  store.insert(std::map<std::string, Quantity*>{{"a", &a}, {"b", &b}, {"c", &c}, {"d", &d}}, 0);
  // The targets start at zero with no flags set, so what they show afterwards came from the store.
  Quantity a2("a", "", 0.0, "K", &r), b2("b", "", 0.0, "K", &r), c2("c", "", 0.0, "K", &r),
      d2("d", "", 0.0, "bar", &r);
  std::map<std::string, Quantity*> read{{"a", &a2}, {"b", &b2}, {"c", &c2}, {"d", &d2}};
  store.read(0, read);
  EXPECT_TRUE(std::isnan(a2.toDouble()));
  EXPECT_TRUE(a2.input());
  // Infinity comes back as 2^1023, about half the largest double, and 1e-310 below as 2^-1021,
  // twice the smallest normal one.
  EXPECT_EQ(b2.toDouble(), 8.988465674311579e307);
  EXPECT_EQ(c2.toDouble(), 4.450147717014403e-308);
  EXPECT_DOUBLE_EQ(d2.toDouble(), -250000.0);
  EXPECT_TRUE(d2.output());
  EXPECT_FALSE(d2.input());

  QuantityVector v("v", "", 3, Value(1.0, std::string("K")), &r);
  v.value[1] = Value(nan, std::string("K"));
  QuantityMatrix m("m", "", {2, 3}, Value(0.0, std::string("m")), &r);
  m(1, 2) = Value(-inf, std::string("m"));
  m(0, 1) = Value(nan, std::string("m"));
  store.insert(std::map<std::string, QuantityVector*>{{"v", &v}}, 0);
  store.insert(std::map<std::string, QuantityMatrix*>{{"m", &m}}, 0);
  // An empty vector without a useful unit takes its size and the unit K from the stored rows.
  QuantityVector v2("v", "", 0, Value(0.0), &r);
  // Built with the right two rows but one column; the read has to bring it from 2 to 6 elements.
  QuantityMatrix m2("m", "", {2, 1}, Value(0.0, std::string("m")), &r);
  std::map<std::string, QuantityVector*> vs{{"v", &v2}};
  std::map<std::string, QuantityMatrix*> ms{{"m", &m2}};
  store.read(0, vs);
  store.read(0, ms);
  ASSERT_EQ(v2.size(), 3u);
  EXPECT_EQ(v2.value[0].toDouble(), 1.0);
  EXPECT_TRUE(std::isnan(v2.value[1].toDouble()));
  EXPECT_EQ(v2.value[2].getUnit(), "K");
  ASSERT_EQ(m2.size(), 6u);
  EXPECT_EQ(m2.rows(), 2u);
  // The clamp keeps the sign, so minus infinity becomes -2^1023.
  EXPECT_EQ(m2(1, 2).toDouble(), -8.988465674311579e307);
  EXPECT_TRUE(std::isnan(m2(0, 1).toDouble()));
  EXPECT_EQ(m2(0, 2).getUnit(), "m");

  // Update rewrites the stored numbers.
  v.value[1] = Value(7.0, std::string("K"));
  store.update(0, std::map<std::string, QuantityVector*>{{"v", &v}});
  store.read(0, vs);
  // The element was stored as NaN before, so the update must replace that marker with an ordinary
  // number.
  EXPECT_EQ(v2.value[1].toDouble(), 7.0);
}

// A published range: ends closed or open, infinite ends always open, NaN outside every
// range; the range stays with the quantity through copies, moves and assignments.
TEST(QuantityRange, ContainsAndText) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    QuantityRange range;
    const char* text;
    std::vector<double> inside, outside;
  };
  // The samples lie right at the ends: a closed 0 accepts 0 but not -1e-300, an open 0 refuses 0
  // but takes 1e-300. The last row asks for closed ends at both infinities, yet its text shows
  // them open and contains refuses them.
  const Row rows[] = {
      {{0, inf, true, false}, "[0, inf)", {0, 1e300}, {-1e-300, inf, nan}},
      {{0, inf, false, false}, "(0, inf)", {1e-300}, {0, -1, inf, nan}},
      {{0, 1, false, true}, "(0, 1]", {1, 0.5}, {0, 1.0000001, nan}},
      {{-inf, inf, true, true}, "(-inf, inf)", {-1e308, 0}, {-inf, inf, nan}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(r.range.text(), r.text);
    for (double x : r.inside) EXPECT_TRUE(r.range.contains(x)) << x;
    for (double x : r.outside) EXPECT_FALSE(r.range.contains(x)) << x;
  }

  Quantity a("A", "area", 20.0, "m2", nullptr);
  EXPECT_FALSE(a.range());
  a.publishRange({0, inf, true, false});
  Quantity copy(a);
  // Moving from the copy tests both constructors in one chain: the range must survive the copy and
  // then the move.
  Quantity moved(std::move(copy));
  for (const Quantity* q : {&a, &moved}) {
    ASSERT_TRUE(q->range());
    EXPECT_EQ(q->range()->text(), "[0, inf)");
  }
  Quantity other("B", "other", 3.0, "m2", nullptr);
  other = a;
  EXPECT_FALSE(other.range());  // assignment takes the value only
  a = Value(5.0, std::string("m2"));
  // Assigning a plain value leaves the published range in place as well.
  EXPECT_TRUE(a.range());
}

}  // namespace

/*
 * Writes quantities, vectors and matrices to a PostgreSQL test database and checks the stored rows
 * by SQL and the values by reading them back. The fixture inserts a root object first, and the 0
 * passed to the store's insert, update and read is that root's id. These calls take maps from tag
 * to plain pointers, while the tests own the objects. Reads fill separately built objects that
 * share only the tag with the written ones, so what they hold afterwards comes from the database.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestObject.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/persistency/testing/TestDatabase.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Numbers that a careless text form or a clamp would change.
const std::vector<double> awkward = {nan,
                                     inf,
                                     -inf,
                                     1e-320,
                                     -5e-324,
                                     DBL_MAX,
                                     DBL_MIN,
                                     0.1,
                                     1.0 / 3.0,
                                     -2.0 / 7.0,
                                     101325.0,
                                     0.0,
                                     8.988465674311579e307,
                                     6.02214076e26};

// Same number, NaN equal to NaN.
bool same(double a, double b) {
  // Comparing bits keeps 0.0 and -0.0 apart, which == would call equal. NaN needs its own test
  // because its bit pattern may differ between two NaNs.
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

class PostgresQuantities : public ::testing::Test {
protected:
  void SetUp() override {
    TestObject::registerType();
    store = database.store();
    root.insert(store.get());  // stored id 0
  }

  TestDatabase database;
  // Declared after the database, so it is destroyed before it: members go in reverse order.
  std::unique_ptr<PersistencyPostgres> store;
  TestObject root{Defaults("R"), 0, nullptr, nullptr, nullptr};
};

TEST_F(PostgresQuantities, ScalarsRoundTripExactly) {
  std::vector<std::unique_ptr<Quantity>> written;
  std::map<std::string, Quantity*> map;
  for (size_t i = 0; i < awkward.size(); ++i) {
    // The vector holds pointers, so its growth moves no Quantity and the addresses kept in the map
    // stay valid.
    written.push_back(
        std::make_unique<Quantity>("q" + std::to_string(i), "", awkward[i], "Pa", &root));
    map[written.back()->tag()] = written.back().get();
  }
  store->insert(map, 0);
  std::vector<std::unique_ptr<Quantity>> read;
  std::map<std::string, Quantity*> back;
  for (size_t i = 0; i < awkward.size(); ++i) {
    // 7.0 is not among the awkward numbers, so an entry that the read skipped would fail the
    // comparison.
    read.push_back(std::make_unique<Quantity>("q" + std::to_string(i), "", 7.0, "Pa", nullptr));
    back[read.back()->tag()] = read.back().get();
  }
  store->read(0, back);
  for (size_t i = 0; i < awkward.size(); ++i)
    EXPECT_TRUE(same(read[i]->toDouble(), awkward[i]))
        << awkward[i] << " read as " << read[i]->toDouble();

  // And again after an update.
  for (size_t i = 0; i < awkward.size(); ++i)
    *written[i] = Value(awkward[awkward.size() - 1 - i], "Pa");
  // The reversed list gives each row a number other than its own: with 14 entries q0 goes from NaN
  // to 6.02214076e26 and q13 the other way. An update that left a row alone would show.
  store->update(0, map);
  store->read(0, back);
  for (size_t i = 0; i < awkward.size(); ++i)
    EXPECT_TRUE(same(read[i]->toDouble(), awkward[awkward.size() - 1 - i]));
}

TEST_F(PostgresQuantities, AQuantityRowHoldsSiValueUnitAndFlags) {
  Quantity p("p", "a pressure", 1.01325, "bar", &root);
  p.setInput();
  Quantity t("t", "a temperature", 25.0, "°C", &root);
  t.setOutput();
  store->insert(std::map<std::string, Quantity*>{{"p", &p}, {"t", &t}}, 0);
  // Values are stored converted to SI: 1.01325 bar becomes 101325 and 25 °C becomes 298.15. The
  // expected unit texts come from Value itself, so they follow its spelling of Pa and K.
  EXPECT_EQ(
      database.query("SELECT TAG, DESCRIPTION, VALUE, UNIT, INPUT, OUTPUT FROM Q "
                     "WHERE TAG IN ('p', 't') ORDER BY ID"),
      (TestDatabase::Rows{{"p", "a pressure", "101325", Value(1.0, "Pa").getUnit(), "t", "f"},
                          {"t", "a temperature", "298.15", Value(1.0, "K").getUnit(), "f", "t"}}));

  // A read sets the stored flags and keeps those already set; the value comes back in SI.
  Quantity readP("p", "", 0.0, "Pa", nullptr), readT("t", "", 0.0, "K", nullptr);
  // The stored row of t has INPUT false. This flag must survive the read, which adds the stored
  // flags to those already set.
  readT.setInput();
  std::map<std::string, Quantity*> back{{"p", &readP}, {"t", &readT}};
  store->read(0, back);
  EXPECT_DOUBLE_EQ(readP.toDouble(), 101325.0);
  EXPECT_TRUE(readP.input());
  EXPECT_FALSE(readP.output());
  EXPECT_DOUBLE_EQ(readT.toDouble(), 298.15);
  EXPECT_TRUE(readT.input());
  EXPECT_TRUE(readT.output());

  // An update changes the value only.
  p = Value(2.0, "bar");
  // The flag is cleared only in memory: the row keeps INPUT true while its value becomes 200000,
  // which is 2 bar in Pa.
  p.unSetInput();
  store->update(0, std::map<std::string, Quantity*>{{"p", &p}});
  EXPECT_EQ(database.query("SELECT VALUE, INPUT FROM Q WHERE TAG = 'p'"),
            (TestDatabase::Rows{{"200000", "t"}}));

  // A stored unit of another dimension is refused.
  Quantity wrong("p", "", 0.0, "K", nullptr);
  // The row of p holds a pressure and the target a temperature, so no conversion between them
  // exists.
  std::map<std::string, Quantity*> mismatch{{"p", &wrong}};
  EXPECT_THROW(store->read(0, mismatch), Error);
}

TEST_F(PostgresQuantities, AMatrixIsStoredColumnByColumn) {
  QuantityMatrix m("m", "two by two", {2, 2}, Value(0.0, "K"), &root);
  // The four values differ, so the stored order tells the layouts apart: by columns it is (0,0),
  // (1,0), (0,1), (1,1), that is 0,2,1,3, while by rows it would be 0,1,2,3.
  m(0, 0) = Value(0.0, "K");
  m(0, 1) = Value(1.0, "K");
  m(1, 0) = Value(2.0, "K");
  m(1, 1) = Value(3.0, "K");
  store->insert(std::map<std::string, QuantityMatrix*>{{"m", &m}}, 0);
  EXPECT_EQ(database.value("SELECT string_agg(QMV.VALUE::text, ',' ORDER BY QMV.ID) FROM QMV "
                           "JOIN QM ON QMV.MID = QM.ID WHERE QM.TAG = 'm'"),
            "0,2,1,3");
  // The row count is left null in the table, so a read takes the shape from the matrix it fills.
  EXPECT_EQ(database.value("SELECT ROWS IS NULL FROM QM WHERE TAG = 'm'"), "t");

  QuantityMatrix same2("m", "", {2, 2}, Value(9.0, "K"), nullptr);
  QuantityMatrix oneRow("m", "", {1, 1}, Value(9.0, "K"), nullptr);
  std::map<std::string, QuantityMatrix*> a{{"m", &same2}}, b{{"m", &oneRow}};
  store->read(0, a);
  store->read(0, b);
  EXPECT_EQ(same2(0, 1).toDouble(), 1.0);
  EXPECT_EQ(same2(1, 0).toDouble(), 2.0);
  EXPECT_EQ(same2(1, 1).toDouble(), 3.0);
  // Another row count takes the elements in stored order under its own shape.
  ASSERT_EQ(oneRow.size(), 4u);
  // One row and four stored elements make four columns. The stored sequence 0,2,1,3 is laid along
  // that row, so column 1 holds 2 and column 2 holds 1.
  EXPECT_EQ(oneRow.rows(), 1u);
  EXPECT_EQ(oneRow(0, 1).toDouble(), 2.0);
  EXPECT_EQ(oneRow(0, 2).toDouble(), 1.0);

  // Another element count: re-inserted through MID.
  m.resize(6);
  // The resize keeps the first four elements and adds two zeros at the end, which the update must
  // store after them in the order of the ids.
  store->update(0, std::map<std::string, QuantityMatrix*>{{"m", &m}});
  EXPECT_EQ(database.value("SELECT string_agg(QMV.VALUE::text, ',' ORDER BY QMV.ID) FROM QMV "
                           "JOIN QM ON QMV.MID = QM.ID WHERE QM.TAG = 'm'"),
            "0,2,1,3,0,0");
}

TEST_F(PostgresQuantities, VectorAndMatrixFlagsComeBack) {
  // The second vector has no elements, so its output flag has to come back without the help of any
  // element row.
  QuantityVector in("in", "", 2, Value(1.0, "K"), &root), out("out", "", 0, Value(1.0, "K"), &root);
  in.setInput();
  out.setOutput();
  QuantityMatrix m("m", "", {1, 2}, Value(1.0, "K"), &root);
  m.setInput();
  m.setOutput();
  store->insert(std::map<std::string, QuantityVector*>{{"in", &in}, {"out", &out}}, 0);
  store->insert(std::map<std::string, QuantityMatrix*>{{"m", &m}}, 0);

  QuantityVector readIn("in", "", 2, Value(0.0, "K"), nullptr);
  QuantityVector readOut("out", "", 0, Value(0.0, "K"), nullptr);
  QuantityMatrix readM("m", "", {1, 2}, Value(0.0, "K"), nullptr);
  std::map<std::string, QuantityVector*> vectors{{"in", &readIn}, {"out", &readOut}};
  std::map<std::string, QuantityMatrix*> matrices{{"m", &readM}};
  store->read(0, vectors);
  store->read(0, matrices);
  EXPECT_TRUE(readIn.input());
  EXPECT_FALSE(readIn.output());
  EXPECT_FALSE(readOut.input());
  EXPECT_TRUE(readOut.output());
  EXPECT_TRUE(readM.input());
  EXPECT_TRUE(readM.output());
}

// Stored as text, a unit the table cannot name would make the case unreadable: refused.
TEST_F(PostgresQuantities, AUnitWithoutANameIsRefusedBeforeWriting) {
  // The product is a fifth power of length, a valid dimension for which the unit table has no
  // name.
  const Value m5 = Value(1.0, "m3") * Value(1.0, "m2");
  QuantityVector v("v5", "", 1, m5, &root);
  QuantityMatrix m("m5", "", {1, 1}, m5, &root);
  Quantity q("q5", "", 1.0, "m", &root);
  EXPECT_THROW(store->insert(std::map<std::string, QuantityVector*>{{"v5", &v}}, 0), ErrorUnit);
  EXPECT_THROW(store->insert(std::map<std::string, QuantityMatrix*>{{"m5", &m}}, 0), ErrorUnit);
  EXPECT_EQ(database.value("SELECT count(*) FROM QV WHERE TAG = 'v5'"), "0");
  EXPECT_EQ(database.value("SELECT count(*) FROM QM WHERE TAG = 'm5'"), "0");
  // Depth 0 shows that a refused insert leaves no transaction open. The scalar insert that follows
  // shows that the same store still works.
  EXPECT_EQ(store->transaction_depth(), 0);
  store->insert(std::map<std::string, Quantity*>{{"q5", &q}}, 0);
  EXPECT_EQ(database.value("SELECT count(*) FROM Q WHERE TAG = 'q5'"), "1");
}

// Stored in SI under the first element's unit, an element of another unit would come back
// in the first's: refused before anything is written, for vectors and matrices alike.
TEST_F(PostgresQuantities, ElementsOfMixedUnitsAreRefusedBeforeWriting) {
  // Built empty and then filled through value directly, the vector can hold elements of two
  // dimensions.
  QuantityVector v("vmix", "", 0, Value(0.0, "kmol/h"), &root);
  v.value.push_back(Value(1.0, "kmol/h"));
  v.value.push_back(Value(300.0, "K"));
  QuantityMatrix m("mmix", "", {1, 2}, Value(1.0, "K"), &root);
  // Replacing the last element keeps the count at two, so the shape still fits and only the unit
  // is wrong.
  m.value.pop_back();
  m.value.push_back(Value(1.0));  // dimensionless beside a temperature
  EXPECT_THROW(store->insert(std::map<std::string, QuantityVector*>{{"vmix", &v}}, 0), ErrorUnit);
  EXPECT_THROW(store->insert(std::map<std::string, QuantityMatrix*>{{"mmix", &m}}, 0), ErrorUnit);
  EXPECT_EQ(database.value("SELECT count(*) FROM QV WHERE TAG = 'vmix'"), "0");
  EXPECT_EQ(database.value("SELECT count(*) FROM QM WHERE TAG = 'mmix'"), "0");
  EXPECT_EQ(store->transaction_depth(), 0);
}

TEST_F(PostgresQuantities, VectorsResizeOnReadInTheUnitOfTheirFirstElement) {
  QuantityVector four("v", "", 4, Value(0.0, "kmol/h"), &root);
  for (size_t i = 0; i < 4; ++i) four.value[i] = Value(static_cast<double>(i + 1), "kmol/h");
  four.setInput();
  store->insert(std::map<std::string, QuantityVector*>{{"v", &four}}, 0);
  EXPECT_EQ(database.query("SELECT UNIT, INPUT, OUTPUT FROM QV WHERE TAG = 'v'"),
            (TestDatabase::Rows{{four.unit(), "t", "f"}}));

  QuantityVector two("v", "", 2, Value(0.0, "kmol/h"), nullptr);
  QuantityVector empty("v", "", 0, Value(0.0, "kmol/h"), nullptr);
  // Both maps use the stored tag v but point to targets of different sizes, 2 and 0. Each must
  // grow to the four stored elements.
  std::map<std::string, QuantityVector*> a{{"v", &two}}, b{{"v", &empty}};
  store->read(0, a);
  store->read(0, b);
  ASSERT_EQ(two.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // Both sides are compared in SI, so the bits must match although the values were given per
    // hour.
    EXPECT_TRUE(same(two.value[i].toDouble(), four.value[i].toDouble()));
    EXPECT_EQ(two.value[i].getUnit(), four.value[i].getUnit());
    EXPECT_TRUE(two.value[i].input());  // every element read is an input
  }
  // Without a first element to lend its unit the numbers take the stored one.
  ASSERT_EQ(empty.size(), 4u);
  for (const Value& x : empty.value) EXPECT_EQ(x.getUnit(), four.unit());

  // Awkward numbers survive the in-place update and the re-insert alike.
  const std::string si = four.unit();  // kmol/s, in exponent form
  // Given in the SI unit, the numbers need no conversion factor that could round them or push
  // DBL_MAX out of range.
  for (size_t i = 0; i < 4; ++i) four.value[i] = Value(awkward[i], si);
  // The count is still four, so this update changes the existing rows in place.
  store->update(0, std::map<std::string, QuantityVector*>{{"v", &four}});
  store->read(0, a);
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(same(two.value[i].toDouble(), awkward[i]));
  four.resize(awkward.size());
  for (size_t i = 0; i < awkward.size(); ++i) four.value[i] = Value(awkward[i], si);
  // The vector has grown from 4 to 14 elements, so this update takes the other path and inserts
  // the elements again.
  store->update(0, std::map<std::string, QuantityVector*>{{"v", &four}});
  store->read(0, a);
  // The target still has four elements from the read before, so it must grow once more; the size
  // is asserted before the loop indexes up to 13.
  ASSERT_EQ(two.size(), awkward.size());
  for (size_t i = 0; i < awkward.size(); ++i)
    EXPECT_TRUE(same(two.value[i].toDouble(), awkward[i]));
}

}  // namespace

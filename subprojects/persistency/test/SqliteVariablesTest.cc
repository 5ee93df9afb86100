// The SQLite store's variables: every kind written, read back bit for bit, updated in
// place or anew, and the rows it cannot read.

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "SqliteFile.h"
#include "db/TestObject.h"
#include "orvan/persistency/PersistencySqlite.h"
#include "orvan/persistency/bound.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
const double largest = 8.988465674311579e307;  // what an insert stores for an infinity

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The same double, NaN for NaN.
void expectSameNumber(double expected, double actual) {
  EXPECT_TRUE((std::isnan(expected) && std::isnan(actual)) ||
              std::bit_cast<uint64_t>(expected) == std::bit_cast<uint64_t>(actual))
      << expected << " came back as " << actual;
}

class SqliteVariables : public ::testing::Test {
protected:
  void SetUp() override { TestObject::registerType(); }

  // R with A; R holds the special numbers, A the empty and the extreme ones.
  static std::unique_ptr<TestObject> tree() {
    auto r = std::make_unique<TestObject>(Defaults("R", "root"), 0, nullptr, nullptr, nullptr);
    auto* a = static_cast<TestObject*>(r->addChild(TestObject::type_, Defaults("A", "child")));
    r->count.value = 42;
    r->limit.value = INT_MIN;
    r->name.value = "it's \"quoted\"; DROP TABLE N; --";
    r->stages.value = {INT_MIN, 0, INT_MAX};
    r->labels.value = {"", "ünïcode", " last  "};
    r->pressure = Value(1048999.9999999998, "Pa");
    r->temperature = Value(0.1 + 0.2, "K");
    r->flows.value = {Value(1048999.9999999998, "kmol/h"), Value(0.1 + 0.2, "kmol/h"),
                      Value(nan, "kmol/h"), Value(largest, "kmol/h"), Value(-inf, "kmol/h")};
    r->flows.setInput();
    r->table.setOutput();
    // The matrix | 0 1 | over | 2 3 |, held by columns.
    r->table(0, 0) = Value(0.0, "K");
    r->table(0, 1) = Value(1.0, "K");
    r->table(1, 0) = Value(2.0, "K");
    r->table(1, 1) = Value(3.0, "K");
    a->count.value = INT_MAX;
    a->pressure = Value(nan, "Pa");
    a->pressure.setOutput();
    a->temperature = Value(inf, "K");
    a->flows.value.clear();  // the empty vector
    a->labels.value.clear();
    a->table(1, 1) = Value(-largest, "K");
    return r;
  }

  std::unique_ptr<TestObject> restore(int id) {
    return std::unique_ptr<TestObject>(static_cast<TestObject*>(NodeFactory().create(
        TestObject::type_, Defaults(), static_cast<uint32_t>(id), store.get(), nullptr, nullptr)));
  }

  // What the store holds of a written object: the same, with bound applied to quantities.
  static void expectStored(const TestObject& written, const TestObject& read) {
    SCOPED_TRACE(written.fullTag());
    EXPECT_EQ(read.count.value, written.count.value);
    EXPECT_EQ(read.limit.value, written.limit.value);
    EXPECT_EQ(read.name.value, written.name.value);
    EXPECT_EQ(read.stages.value, written.stages.value);
    EXPECT_EQ(read.labels.value, written.labels.value);
    for (auto [w, r] : {std::pair{&written.pressure, &read.pressure},
                        std::pair{&written.temperature, &read.temperature}}) {
      double x = w->toDouble();
      bound(x);
      expectSameNumber(x, r->toDouble());
      EXPECT_EQ(r->getUnit(), w->getUnit());
      EXPECT_EQ(r->input(), w->input());
      EXPECT_EQ(r->output(), w->output());
    }
    EXPECT_EQ(read.flows.input(), written.flows.input());
    EXPECT_EQ(read.flows.output(), written.flows.output());
    EXPECT_EQ(read.table.input(), written.table.input());
    EXPECT_EQ(read.table.output(), written.table.output());
    for (auto [w, r] : {std::pair<const TypeVector<Value>*, const TypeVector<Value>*>{
                            &written.flows, &read.flows},
                        {&written.table, &read.table}}) {
      ASSERT_EQ(r->size(), w->size()) << w->tag();
      for (size_t i = 0; i < w->size(); ++i) {
        double x = w->value[i].toDouble();
        bound(x);
        expectSameNumber(x, r->value[i].toDouble());
        EXPECT_EQ(r->value[i].getUnit(), w->value[i].getUnit());
      }
    }
  }

  SqliteFile file;
  std::unique_ptr<PersistencySqlite> store = file.store();
};

TEST_F(SqliteVariables, EveryKindComesBackBitForBit) {
  auto original = tree();
  ASSERT_EQ(original->insert(store.get()), 0u);
  auto restored = restore(0);
  expectStored(*original, *restored);
  expectStored(static_cast<const TestObject&>(*original->child("A")),
               static_cast<const TestObject&>(*restored->child("A")));

  // The numbers themselves are in the file, not their 15-digit text.
  EXPECT_EQ(file.query("select VALUE from Q where NID = 0 order by TAG"),
            (SqliteFile::Rows{{"1048999.9999999998"}, {"0.30000000000000004"}}));
  // NaN is stored as NULL, an infinity as the largest number bound leaves.
  EXPECT_EQ(file.query("select TAG, VALUE, INPUT, OUTPUT from Q where NID = 1 order by TAG"),
            (SqliteFile::Rows{{"pressure", "NULL", "0", "1"},
                              {"temperature", "8.9884656743115785e+307", "0", "0"}}));
  // The matrix by columns; ROWS stays NULL.
  EXPECT_EQ(
      file.query("select VALUE from QMV where MID = (select ID from QM where NID = 0) order by ID"),
      (SqliteFile::Rows{{"0"}, {"2"}, {"1"}, {"3"}}));
  EXPECT_EQ(file.query("select distinct ROWS from QM"), (SqliteFile::Rows{{"NULL"}}));
  // The empty vector has its header and no elements.
  EXPECT_EQ(file.value("select count(*) from QVV where VID = (select ID from QV where NID = 1)"),
            "0");
  EXPECT_EQ(file.query("select UNIT, INPUT, OUTPUT from QV where NID = 0"),
            (SqliteFile::Rows{{"kmol s^-1", "1", "0"}}));
}

TEST_F(SqliteVariables, ReadResizesToTheStoredCount) {
  auto original = tree();  // R: stages 3, labels 3, flows 5; A: flows and labels empty
  original->insert(store.get());
  struct Case {
    int nid;
    size_t held, stored;
  } cases[] = {{0, 0, 3}, {0, 7, 3}, {1, 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nid) + ": " + std::to_string(c.held));
    IntegerVector stages("stages", "", static_cast<int64_t>(c.held), 9, nullptr);
    StringVector labels("labels", "", static_cast<int64_t>(c.held), "x", nullptr);
    QuantityVector flows("flows", "", static_cast<int>(c.held), Value(1.0, "kmol/h"), nullptr);
    std::map<std::string, IntegerVector*> integers{{"stages", &stages}};
    std::map<std::string, StringVector*> strings{{"labels", &labels}};
    std::map<std::string, QuantityVector*> quantities{{"flows", &flows}};
    store->read(c.nid, integers);
    store->read(c.nid, strings);
    store->read(c.nid, quantities);
    EXPECT_EQ(stages.size(), c.stored);
    EXPECT_EQ(labels.size(), c.nid == 0 ? 3u : 0u);
    EXPECT_EQ(flows.size(), c.nid == 0 ? 5u : 0u);
    if (c.nid == 0) {
      EXPECT_EQ(stages.value, original->stages.value);
      EXPECT_EQ(labels.value, original->labels.value);
      expectSameNumber(flows.value[1].toDouble(), original->flows.value[1].toDouble());
      // Elements read are inputs; the vector's own flags come back as written.
      EXPECT_TRUE(flows.value[1].input());
      EXPECT_TRUE(flows.input());
      EXPECT_FALSE(flows.output());
    }
  }
  // A vector without elements in memory takes the unit stored with its header.
  QuantityVector flows("flows", "", 0, Value(), nullptr);
  std::map<std::string, QuantityVector*> quantities{{"flows", &flows}};
  store->read(0, quantities);
  ASSERT_EQ(flows.size(), 5u);
  EXPECT_EQ(flows.unit(), original->flows.unit());
  expectSameNumber(flows.value[0].toDouble(), original->flows.value[0].toDouble());
}

TEST_F(SqliteVariables, UpdateRewritesInPlaceOrAnew) {
  auto t = tree();
  t->insert(store.get());
  const std::string flowIds =
      "select ID from QVV where VID = (select ID from QV where NID = 0) order by ID";
  const SqliteFile::Rows flowsBefore = file.query(flowIds);
  ASSERT_EQ(flowsBefore.size(), 5u);

  // Same sizes: the values change under the same row ids. An update writes an infinity
  // as it is and a NaN as NULL, which reads back as NaN.
  for (int i = 0; i < 5; ++i) t->flows.value[static_cast<size_t>(i)] = Value(10.0 * i, "kmol/h");
  t->flows.value[4] = Value(inf, "kmol/h");
  t->pressure = Value(inf, "Pa");
  t->temperature = Value(nan, "K");
  t->count.value = -5;
  t->name.value = "renamed";
  // Other sizes: deleted and written anew under the same header.
  t->stages.value = {4, 5};
  t->labels.value.clear();
  auto* a = static_cast<TestObject*>(t->child("A"));
  a->flows.value = {Value(1.0, "kmol/h")};
  t->update(store.get());
  EXPECT_EQ(store->transaction_depth(), 0);

  EXPECT_EQ(file.query(flowIds), flowsBefore);
  EXPECT_EQ(
      file.query("select VALUE from IVV where VID = (select ID from IV where NID = 0) order by ID"),
      (SqliteFile::Rows{{"4"}, {"5"}}));
  EXPECT_EQ(file.value("select count(*) from SVV where VID = (select ID from SV where NID = 0)"),
            "0");
  EXPECT_EQ(file.value("select VALUE from Q where NID = 0 and TAG = 'temperature'"), "NULL");

  auto restored = restore(0);
  expectSameNumber(inf, restored->pressure.toDouble());
  expectSameNumber(nan, restored->temperature.toDouble());
  expectSameNumber(inf, restored->flows.value[4].toDouble());
  expectSameNumber(t->flows.value[3].toDouble(), restored->flows.value[3].toDouble());
  EXPECT_EQ(restored->count.value, -5);
  EXPECT_EQ(restored->name.value, "renamed");
  EXPECT_EQ(restored->stages.value, (std::vector<int>{4, 5}));
  EXPECT_TRUE(restored->labels.value.empty());
  ASSERT_EQ(static_cast<TestObject*>(restored->child("A"))->flows.size(), 1u);

  // A variable that was never stored updates nothing and fails nothing.
  Integer ghost("ghost", "", 1, nullptr);
  std::map<std::string, Integer*> ghosts{{"ghost", &ghost}};
  EXPECT_EQ(errorOf([&] { store->update(0, ghosts); }), "no error");
  EXPECT_EQ(file.value("select count(*) from I where TAG = 'ghost'"), "0");
}

// The messages and paths the system writes go into the file whole, however long, on
// insert and on update, as into the case database.
TEST_F(SqliteVariables, TextsOfAnyLengthComeBackWhole) {
  const std::string message(1000, 'm');
  auto t = tree();
  t->name.value = message;
  t->labels.value = {message, "short"};
  t->insert(store.get());
  EXPECT_EQ(restore(0)->name.value, message);
  EXPECT_EQ(restore(0)->labels.value, (std::vector<std::string>{message, "short"}));
  t->name.value = message + message;
  t->labels.value = {"short", message + message};
  t->update(store.get());
  auto restored = restore(0);
  EXPECT_EQ(restored->name.value, message + message);
  EXPECT_EQ(restored->labels.value, (std::vector<std::string>{"short", message + message}));
}

TEST_F(SqliteVariables, RowsAndVariablesWithoutTheirCounterpartAreSkipped) {
  tree()->insert(store.get());
  Integer count("count", "", 0, nullptr), ghost("ghost", "", 7, nullptr);
  std::map<std::string, Integer*> integers{{"ghost", &ghost}};
  IntegerVector none("none", "", 2, 7, nullptr);
  std::map<std::string, IntegerVector*> vectors{{"none", &none}};

  // Stored rows the map does not hold ("count", "limit"), variables without rows ("ghost",
  // "none"): skipped with a line where the row has no variable, and left as they were.
  testing::internal::CaptureStdout();
  store->read(0, integers);
  store->read(0, vectors);
  store->update(0, vectors);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(contains(out, "skipping count\n"));
  EXPECT_TRUE(contains(out, "skipping limit\n"));
  EXPECT_TRUE(contains(out, "skipping none\n"));    // read: the variable has no header
  EXPECT_TRUE(contains(out, "skipping stages\n"));  // update: the header has no variable
  EXPECT_FALSE(contains(out, "skipping ghost"));
  EXPECT_EQ(ghost.value, 7);
  EXPECT_EQ(none.value, (std::vector<int>{7, 7}));
}

TEST_F(SqliteVariables, RowsThatCannotBeReadFailTheRead) {
  tree()->insert(store.get());
  file.exec("update I set VALUE = NULL where TAG = 'count' and NID = 0");
  file.exec("update S set VALUE = NULL where NID = 0");
  file.exec("update Q set VALUE = NULL where TAG = 'temperature' and NID = 0");
  file.exec("update IVV set VALUE = NULL where ID = (select min(ID) from IVV)");
  file.exec("update SVV set VALUE = NULL where ID = (select min(ID) from SVV)");
  file.exec("update I set VALUE = 4294967296 where TAG = 'limit' and NID = 1");

  Integer count("count", "", 3, nullptr), limit("limit", "", 3, nullptr);
  std::map<std::string, Integer*> counts{{"count", &count}}, limits{{"limit", &limit}};
  EXPECT_TRUE(contains(errorOf([&] { store->read(0, counts); }), "can't read for table I"));
  EXPECT_TRUE(contains(errorOf([&] { store->read(1, limits); }), "can't read for table I"));
  EXPECT_EQ(count.value, 3);
  EXPECT_EQ(limit.value, 3);

  String name("name", "", "kept", nullptr);
  std::map<std::string, String*> names{{"name", &name}};
  store->read(0, names);
  EXPECT_EQ(name.value, "");

  Quantity temperature("temperature", "", 1.0, "K", nullptr);
  std::map<std::string, Quantity*> temperatures{{"temperature", &temperature}};
  store->read(0, temperatures);
  EXPECT_TRUE(std::isnan(temperature.toDouble()));

  IntegerVector stages("stages", "", 1, 9, nullptr);
  std::map<std::string, IntegerVector*> stageMap{{"stages", &stages}};
  EXPECT_TRUE(contains(errorOf([&] { store->read(0, stageMap); }), "can't read for table IVV"));
  EXPECT_EQ(stages.value, (std::vector<int>{9}));  // unchanged

  StringVector labels("labels", "", 0, "", nullptr);
  std::map<std::string, StringVector*> labelMap{{"labels", &labels}};
  store->read(0, labelMap);
  EXPECT_EQ(labels.value, (std::vector<std::string>{"", "ünïcode", " last  "}));

  // A unit of another dimension: the quantity's own Error, the quantity unchanged.
  file.exec("update Q set UNIT = 'm' where TAG = 'pressure' and NID = 0");
  Quantity pressure("pressure", "", 5.0, "Pa", nullptr);
  std::map<std::string, Quantity*> pressures{{"pressure", &pressure}};
  EXPECT_THROW(store->read(0, pressures), Error);
  EXPECT_EQ(pressure.toDouble(), 5.0);
  EXPECT_EQ(pressure.getUnit(), Value(1.0, "Pa").getUnit());
  EXPECT_EQ(store->transaction_depth(), 0);
}

TEST_F(SqliteVariables, AFailedTreeWriteLeavesNoRows) {
  // The file refuses the matrix elements, which come after the first node's other rows.
  file.exec("CREATE TRIGGER refuse BEFORE INSERT ON QMV BEGIN SELECT RAISE(ABORT, 'refused'); END");
  auto t = tree();
  const std::string message = errorOf([&] { t->insert(store.get()); });
  EXPECT_TRUE(contains(message, "can't execute statement for table QMV")) << message;
  EXPECT_TRUE(contains(message, "refused")) << message;
  EXPECT_EQ(store->transaction_depth(), 0);
  EXPECT_EQ(file.rowsEverywhere(), 0);

  file.exec("DROP TRIGGER refuse");
  EXPECT_EQ(t->insert(store.get()), 0u);
  EXPECT_EQ(file.count("N"), 2);

  // The same for an update that fails half-way: the values written before stay as stored.
  file.exec("CREATE TRIGGER refuse BEFORE UPDATE ON SVV BEGIN SELECT RAISE(ABORT, 'refused'); END");
  t->count.value = 1234;
  EXPECT_TRUE(contains(errorOf([&] { t->update(store.get()); }), "refused"));
  EXPECT_EQ(store->transaction_depth(), 0);
  EXPECT_EQ(file.value("select VALUE from I where NID = 0 and TAG = 'count'"), "42");
}

}  // namespace

namespace {
// A unit that the table cannot name is refused before anything is written; a vector resized
// from empty (no unit to lend) still reads back.
TEST_F(SqliteVariables, EveryWrittenUnitReadsBack) {
  {
    auto t = tree();
    t->flows.value.clear();
    t->flows.resize(2);
    ASSERT_EQ(t->insert(store.get()), 0u);
    auto restored = restore(0);
    EXPECT_EQ(restored->flows.size(), 2u);
  }
  const int rows = file.rowsEverywhere();
  auto t = tree();
  const Value m5 = Value(2.0, "m3") * Value(1.0, "m2");
  t->flows.value.clear();
  t->flows.value.push_back(m5);
  const std::string message = errorOf([&] { t->insert(store.get()); });
  EXPECT_TRUE(contains(message, "unsupported unit [m^5]")) << message;
  EXPECT_EQ(file.rowsEverywhere(), rows);
  EXPECT_EQ(store->transaction_depth(), 0);
}
}  // namespace

namespace {
// The elements of a vector or matrix are stored in SI under the one unit of the first: an
// element of another unit would come back in the first's (a temperature read as a flow),
// so such a variable is refused before anything is written, whatever the other element's
// unit or place.
TEST_F(SqliteVariables, ElementsOfMixedUnitsAreRefusedBeforeWriting) {
  const int rows = file.rowsEverywhere();
  struct Case {
    const char* name;
    std::vector<Value> flows, table;
  } cases[] = {
      {"vector, second in K",
       {Value(1.0, "kmol/h"), Value(300.0, "K")},
       {Value(1.0, "K"), Value(2.0, "K"), Value(3.0, "K"), Value(4.0, "K")}},
      {"vector, last without a unit",
       {Value(1.0, "kmol/h"), Value(2.0, "kmol/h"), Value()},
       {Value(1.0, "K"), Value(2.0, "K"), Value(3.0, "K"), Value(4.0, "K")}},
      {"matrix, last dimensionless",
       {Value(1.0, "kmol/h")},
       {Value(1.0, "K"), Value(2.0, "K"), Value(3.0, "K"), Value(4.0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = tree();
    // Built anew (assigning element by element would refuse the other unit already).
    t->flows.value.clear();
    t->flows.value.insert(t->flows.value.end(), c.flows.begin(), c.flows.end());
    t->table.value.clear();
    t->table.value.insert(t->table.value.end(), c.table.begin(), c.table.end());
    const std::string message = errorOf([&] { t->insert(store.get()); });
    EXPECT_TRUE(contains(message, "elements of different units")) << message;
    EXPECT_EQ(file.rowsEverywhere(), rows);
    EXPECT_EQ(store->transaction_depth(), 0);
  }
  // The same unit written in other words is one unit: stored and read back.
  auto t = tree();
  t->flows.value.clear();
  t->flows.value.push_back(Value(1.0, "kmol/h"));
  t->flows.value.push_back(Value(1.0, "mol/s"));
  const auto id = t->insert(store.get());
  auto restored = restore(static_cast<int>(id));
  ASSERT_EQ(restored->flows.size(), 2u);
  EXPECT_NEAR(restored->flows.value[1].toDouble(), Value(1.0, "mol/s").toDouble(), 1e-15);
}
}  // namespace

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "ProcessesAtOnce.h"
#include "TestObject.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/testing/TestDatabase.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

void expectSameNumbers(const Value& expected, const Value& actual) {
  const double a = expected.toDouble(), b = actual.toDouble();
  EXPECT_TRUE((std::isnan(a) && std::isnan(b)) ||
              std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b))
      << a << " came back as " << b;
  EXPECT_EQ(expected.getUnit(), actual.getUnit());
}

template <class V>
void expectSameElements(const V& expected, const V& actual) {
  ASSERT_EQ(expected.size(), actual.size()) << expected.tag();
  for (size_t i = 0; i < expected.size(); ++i)
    expectSameNumbers(expected.value[i], actual.value[i]);
}

class PostgresTree : public ::testing::Test {
protected:
  void SetUp() override {
    TestObject::registerType();
    store = database.store();
  }

  // R with A (A1) and B, every variable set.
  static std::unique_ptr<TestObject> tree(const std::string& tag) {
    auto r = std::make_unique<TestObject>(Defaults(tag, "a tree"), 0, nullptr, nullptr, nullptr);
    auto* a = static_cast<TestObject*>(r->addChild(TestObject::type_, Defaults("A", "first")));
    auto* a1 = static_cast<TestObject*>(a->addChild(TestObject::type_, Defaults("A1")));
    auto* b = static_cast<TestObject*>(r->addChild(TestObject::type_, Defaults("B")));
    int n = 0;
    for (TestObject* o : {r.get(), a, a1, b}) {
      ++n;
      o->count.value = 100 * n;
      o->limit.value = -n;
      o->name.value = "name of " + o->tag();
      o->stages.value.assign(static_cast<size_t>(n), n);
      o->labels.value = {"first " + o->tag(), "", "last"};
      const double special[] = {nan, inf, -inf, 1e-320, 0.1};
      o->pressure = Value(special[n], "Pa");
      o->temperature = Value(n == 1 ? nan : 273.15 + n / 3.0, "K");
      o->flows.value.clear();
      for (int i = 0; i < n + 2; ++i)
        o->flows.value.push_back(Value(special[(n + i) % 5] * n, "kmol/h"));
      o->table(0, 0) = Value(-inf, "K");
      o->table(1, 0) = Value(nan, "K");
      o->table(0, 1) = Value(1.0 / (n + 6), "K");
      o->table(1, 1) = Value(-0.0 + n, "K");
    }
    return r;
  }

  std::unique_ptr<TestObject> restore(int id) {
    return std::unique_ptr<TestObject>(static_cast<TestObject*>(NodeFactory().create(
        TestObject::type_, Defaults(), static_cast<uint32_t>(id), store.get(), nullptr, nullptr)));
  }

  static void expectSame(const TestObject& expected, const TestObject& actual) {
    SCOPED_TRACE(expected.fullTag());
    EXPECT_EQ(actual.tag(), expected.tag());
    EXPECT_EQ(actual.description(), expected.description());
    EXPECT_EQ(actual.type(), expected.type());
    EXPECT_EQ(actual.count.value, expected.count.value);
    EXPECT_EQ(actual.limit.value, expected.limit.value);
    EXPECT_EQ(actual.name.value, expected.name.value);
    EXPECT_EQ(actual.stages.value, expected.stages.value);
    EXPECT_EQ(actual.labels.value, expected.labels.value);
    expectSameNumbers(expected.pressure, actual.pressure);
    expectSameNumbers(expected.temperature, actual.temperature);
    expectSameElements(expected.flows, actual.flows);
    expectSameElements(expected.table, actual.table);
    ASSERT_EQ(actual.children().size(), expected.children().size());
    for (const Node& child : expected.children()) {
      ASSERT_TRUE(actual.existsChild(child.tag())) << child.tag();
      expectSame(static_cast<const TestObject&>(child),
                 *static_cast<const TestObject*>(actual.child(child.tag())));
    }
  }

  TestDatabase database;
  std::unique_ptr<PersistencyPostgres> store;
};

TEST_F(PostgresTree, InsertRestoreUpdateRestoreRemove) {
  auto first = tree("Other");
  first->insert(store.get());  // stored at 0..3, so the tree below is shifted
  auto original = tree("T");
  ASSERT_EQ(original->insert(store.get()), 4u);

  auto restored = restore(4);
  expectSame(*original, *restored);
  EXPECT_EQ(restored->offset(), -4);

  // Write back changed values, vectors of other sizes included, from the restored copy.
  auto* a = static_cast<TestObject*>(restored->child("A"));
  a->count.value = -7;
  a->stages.value = {};
  a->labels.value = {"only one"};
  static_cast<TestObject*>(restored.get())->name.value = "renamed";
  static_cast<TestObject*>(restored->child("B"))->stages.value = {9, 8, 7, 6, 5};
  auto* a1 = static_cast<TestObject*>(a->child("A1"));
  a1->pressure = Value(-inf, "Pa");
  a1->flows.value = {Value(nan, "kmol/h")};
  a1->table(1, 1) = Value(inf, "K");
  EXPECT_EQ(restored->update(store.get()), 4u);
  EXPECT_EQ(store->transaction_depth(), 0);

  auto again = restore(4);
  expectSame(*restored, *again);
  expectSame(*first, *restore(0));  // the other tree is untouched

  again->remove(store.get());
  EXPECT_EQ(database.count("N"), 4);
  first->remove(store.get());
  EXPECT_EQ(database.rowsEverywhere(), 0);
}

// A write-back sends each table's rows of every node at once: a variable without its row
// fails the whole write-back by name, and nothing of it stays.
TEST_F(PostgresTree, AWriteBackMissingARowFailsByNameAndChangesNothing) {
  auto t = tree("T");
  t->insert(store.get());
  const auto everything = [&] {
    return database.query(
        "SELECT 'N', ID, UPDATED_AT::text FROM N UNION ALL SELECT 'I', ID, VALUE::text FROM I "
        "UNION ALL SELECT 'Q', ID, VALUE::text FROM Q UNION ALL SELECT 'S', ID, VALUE FROM S "
        "UNION ALL SELECT 'IVV', ID, VALUE::text FROM IVV UNION ALL SELECT 'QVV', ID, "
        "VALUE::text FROM QVV UNION ALL SELECT 'SVV', ID, VALUE FROM SVV ORDER BY 1, 2");
  };
  struct Row {
    const char* missing;  // the row taken away, beside those of the rows before
    const char* message;  // the first missing in the order written: I, Q, S
  };
  const Row rows[] = {
      {"DELETE FROM S WHERE NID = 0", "Record T:name not found!"},
      {"DELETE FROM Q WHERE NID = 3 AND TAG = 'temperature'", "Record T:B:temperature not found!"},
      {"DELETE FROM I WHERE NID = 2 AND TAG = 'limit'", "Record T:A:A1:limit not found!"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.missing);
    database.exec(r.missing);
    const auto before = everything();
    for (Node* n :
         {static_cast<Node*>(t.get()), t->child("A"), t->child("A")->child("A1"), t->child("B")}) {
      auto* o = static_cast<TestObject*>(n);
      o->count.value += 1;
      o->name.value += "+";
      o->temperature = Value(400.0, "K");
      o->stages.value.push_back(1);
      o->labels.value[0] += "+";
    }
    try {
      t->update(store.get());
      ADD_FAILURE() << "written back";
    } catch (Error& e) {
      EXPECT_EQ(e.message(),
                std::string("Error was thrown by function: PersistencyPostgres::update\n"
                            "Postgres database driver Error: ") +
                    r.message + "\nCalled from function: Node::update\n");
    }
    EXPECT_EQ(store->transaction_depth(), 0);
    EXPECT_TRUE(everything() == before);
  }
}

TEST_F(PostgresTree, AFailureInTheMiddleOfAnInsertLeavesNoRows) {
  auto t = tree("T");
  // The last node written (B, after A and A1) carries a description too long for its
  // column.
  t->child("B")->setDescription(std::string(300, 'x'));
  try {
    t->insert(store.get());
    FAIL() << "inserted";
  } catch (Error& e) {
    EXPECT_NE(e.message().find("PersistencyPostgres::insert"), std::string::npos) << e.message();
    EXPECT_NE(e.message().find("Called from function: Node::insert"), std::string::npos);
  }
  EXPECT_EQ(database.rowsEverywhere(), 0);
  EXPECT_EQ(store->transaction_depth(), 0);
  // The same store goes on: the next tree starts after the ids the failed one took, which
  // are never given again.
  EXPECT_EQ(tree("U")->insert(store.get()), 4u);
  EXPECT_EQ(database.count("N"), 4);
}

// A tree goes out one statement per table: texts with the characters that separate
// fields, rows and array elements come back exactly, in every table.
TEST_F(PostgresTree, SeparatorsInTextsComeBackExactly) {
  const std::string text = "tab\there\nnew line\r\\N \\ \"quoted\" {a,b} 'x'";
  auto t = tree("T");
  auto* b = static_cast<TestObject*>(t->child("B"));
  b->name.value = text;
  b->labels.value = {text, "", "\\."};
  t->insert(store.get());
  EXPECT_EQ(database.value("SELECT VALUE FROM S WHERE NID = 3"), text);
  auto restored = restore(0);
  expectSame(*t, *restored);
}

// A tree written inside a caller's transaction is on the server when the write
// returns: the caller's next statements see it, and its rollback takes it away.
TEST_F(PostgresTree, ATreeWriteJoinsTheCallersTransaction) {
  auto t = tree("T");
  store->push_transaction();
  EXPECT_EQ(t->insert(store.get()), 0u);
  EXPECT_EQ(store->transaction_depth(), 1);
  EXPECT_EQ(store->countRows("N", -1), 4);
  EXPECT_EQ(store->countCID(-1, "QMV"), 16);
  EXPECT_EQ(database.count("N"), 0);  // not committed yet
  EXPECT_EQ(store->readInteger(1, "count"), 200);
  store->rollback_transaction();
  EXPECT_EQ(database.rowsEverywhere(), 0);
  // Written again and committed, it reads back whole.
  store->push_transaction();
  const uint32_t again = t->insert(store.get());
  store->pop_transaction();
  EXPECT_EQ(again, 4u);  // the rolled-back ids stay taken
  expectSame(*t, *restore(static_cast<int>(again)));
}

// A restore reads the tree's block at once; a stored tree that breaks its own block
// still fails as each node's reads would find it.
TEST_F(PostgresTree, ACorruptBlockFailsTheRestore) {
  auto first = tree("First");
  first->insert(store.get());  // 0..3
  auto second = tree("Second");
  second->insert(store.get());  // 4..7
  struct {
    const char* change;
    const char* expected;
  } cases[] = {
      {"UPDATE N SET PARENT = 1 WHERE ID = 7", "lies outside the node's stored block"},
      {"UPDATE N SET RANGE = 9 WHERE ID = 1", "reaches beyond its parent's stored block"},
      {"UPDATE N SET RANGE = 0 WHERE ID = 3", "has no stored range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    database.exec("BEGIN");
    database.exec(c.change);
    database.exec("COMMIT");
    const std::string message = [&] {
      try {
        restore(0);
      } catch (Error& e) {
        return e.message();
      }
      return std::string("restored");
    }();
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_EQ(store->transaction_depth(), 0);
    // Put back: the next case starts from the sound tree.
    database.exec("UPDATE N SET PARENT = 4 WHERE ID = 7");
    database.exec("UPDATE N SET RANGE = 3 WHERE ID = 1");
    database.exec("UPDATE N SET RANGE = 1 WHERE ID = 3");
    expectSame(*first, *restore(0));
  }
  // No row at all: the server is asked and says so.
  try {
    restore(99);
    FAIL() << "restored";
  } catch (Error& e) {
    EXPECT_NE(e.message().find("not found"), std::string::npos) << e.message();
  }
  expectSame(*second, *restore(4));
}

// Two processes allocate ids and write trees at the same moment: both trees must be
// whole, in disjoint blocks.
TEST_F(PostgresTree, TwoProcessesCreatingCasesAtOnce) {
  // Each waits between taking the ids and committing, so the two overlap.
  EXPECT_EQ(insertAtOnce(database, 2, [](int p) { return tree("P" + std::to_string(p)); }, 200),
            2)
      << "a child failed to insert";
  EXPECT_EQ(database.query("SELECT ID, RANGE FROM N WHERE PARENT = ID ORDER BY ID"),
            (TestDatabase::Rows{{"0", "4"}, {"4", "4"}}));
  for (int root : {0, 4}) {
    auto t = restore(root);
    auto expected = tree(t->tag());
    expectSame(*expected, *t);
  }
}

}  // namespace

/*
 * Runs the store against a real server and checks the resulting rows with SQL of its own. A tree
 * is stored with one row per node, numbered in pre-order from the id its root gets, so a subtree
 * is a run of consecutive ids as long as its range. Most tests build a small tree, insert it and
 * then read, count or delete rows. The test database reads outside the store's transaction and
 * therefore sees only what has been committed. Many expected ids and counts assume empty tables
 * and a fresh sequence at the start of each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TestObject.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/testing/TestDatabase.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;

namespace {

class PostgresStore : public ::testing::Test {
protected:
  void SetUp() override {
    TestObject::registerType();
    store = database.store();
  }

  // In pre-order the nodes are the root 0, A 1, A1 2, A2 3, B 4, B1 5 and C 6. Tests use these
  // numbers as ids when the tree is the first one stored; the second tree adds 7 to each.
  static std::unique_ptr<TestObject> tree(const std::string& tag) { return sevenNodeTree(tag); }

  // Declared before the store because members are destroyed in reverse order: the store goes
  // first, while the database it works on still exists.
  TestDatabase database;
  std::unique_ptr<PersistencyPostgres> store;
};

TEST_F(PostgresStore, GetIdIsZeroThenTheEndOfTheLastTree) {
  EXPECT_EQ(store->getId(), 0);
  auto first = tree("T1");
  ASSERT_EQ(first->range(), 7u);
  EXPECT_EQ(first->insert(store.get()), 0u);
  // The next free id is the root's id plus its range: 0 + 7 here, and 7 + 7 = 14 after the second
  // tree.
  EXPECT_EQ(store->getId(), 7);
  auto second = tree("T2");
  EXPECT_EQ(second->insert(store.get()), 7u);
  EXPECT_EQ(store->getId(), 14);
  EXPECT_EQ(database.count("N"), 14);
  EXPECT_EQ(store->transaction_depth(), 0);
  // The second tree keeps its pre-order distances from its root.
  EXPECT_EQ(database.query("SELECT ID, PARENT, ROOT, RANGE, TAG, FULLTAG FROM N WHERE ID >= 7 "
                           "ORDER BY ID"),
            (TestDatabase::Rows{{"7", "7", "7", "7", "T2", "T2"},
                                {"8", "7", "7", "3", "A", "T2:A"},
                                {"9", "8", "7", "1", "A1", "T2:A:A1"},
                                {"10", "8", "7", "1", "A2", "T2:A:A2"},
                                {"11", "7", "7", "2", "B", "T2:B"},
                                {"12", "11", "7", "1", "B1", "T2:B:B1"},
                                {"13", "7", "7", "1", "C", "T2:C"}}));
}

// A removed tree's ids are never given again: a script holding a stale id reads nothing
// rather than another case. A database that holds trees the sequence did not number
// (stored without it) gives ids above all of them.
TEST_F(PostgresStore, IdsAreNeverGivenTwice) {
  auto first = tree("T1");
  EXPECT_EQ(first->insert(store.get()), 0u);
  store->removeObject(0);
  EXPECT_EQ(database.count("N"), 0);
  EXPECT_EQ(store->getId(), 7);
  auto second = tree("T2");
  EXPECT_EQ(second->insert(store.get()), 7u);
  auto third = tree("T3");
  EXPECT_EQ(third->insert(store.get()), 14u);
  store->removeObject(14);
  store->removeObject(7);
  // Three trees of seven took 0 to 20. No row is left, yet the count goes on from 21.
  EXPECT_EQ(store->getId(), 21);

  // Rows written under ids of their own, far above the sequence: the next tree goes above.
  TestObject stored(Defaults("Old", "stored without the sequence"), 0, nullptr, nullptr, nullptr);
  store->push_transaction();
  // The offset is subtracted from the node's own id: 0 - (-500) = 500. With a range of 1, the next
  // free id is 501.
  EXPECT_EQ(store->insertObject(stored, -500), 500);
  store->pop_transaction();
  EXPECT_EQ(store->getId(), 501);
  auto fourth = tree("T4");
  EXPECT_EQ(fourth->insert(store.get()), 501u);
  // Removing every row gives nothing back either.
  store->purgeAll();
  // The fourth tree took 501 to 507.
  EXPECT_EQ(store->getId(), 508);
}

TEST_F(PostgresStore, InsertObjectShiftsByTheOffsetAndTakesTheServerTime) {
  TestObject root(Defaults("R", "a root"), 0, nullptr, nullptr, nullptr);
  store->push_transaction();
  EXPECT_EQ(store->insertObject(root, -7), 7);
  store->pop_transaction();
  EXPECT_EQ(database.query("SELECT ID, PARENT, ROOT, RANGE, TRIM(TYPE), UUID FROM N"),
            (TestDatabase::Rows{{"7", "7", "7", "1", "PgTestObject", root.uuid()}}));
  const double updated = std::stod(database.value("SELECT extract(epoch from UPDATED_AT) FROM N"));
  const double created = std::stod(database.value("SELECT extract(epoch from CREATED_AT) FROM N"));
  // The update time comes from the server and is written back into the node, so the two agree as
  // doubles. The creation time goes the other way, from the node to a column that keeps
  // microseconds, hence the tolerance below.
  EXPECT_DOUBLE_EQ(root.updated_at(), updated);
  EXPECT_NEAR(created, root.created_at(), 1e-6);
}

TEST_F(PostgresStore, RetrieveObjectByIdAndByUuid) {
  auto t = tree("T");
  t->insert(store.get());
  // The outputs start with values that the row does not hold, so one left unwritten shows up in
  // the checks.
  std::string uuid = "u", tag = "t", description = "d", type = "y";
  int parent = -5, root = -5, id = -5;
  double created = -1, updated = -1;
  store->retrieveObject(1, uuid, tag, description, type, parent, root, created, updated);
  const Node* a = t->child("A");
  EXPECT_EQ(uuid, a->uuid());
  EXPECT_EQ(tag, "A");
  EXPECT_EQ(description, "first");
  EXPECT_EQ(type, "PgTestObject");
  EXPECT_EQ(parent, 0);
  EXPECT_EQ(root, 0);
  EXPECT_NEAR(created, a->created_at(), 1e-6);
  EXPECT_DOUBLE_EQ(updated, a->updated_at());

  // Here the uuid is the input and the id an output, the reverse of the call above.
  store->retrieveObject(a->uuid(), id, tag, description, type, parent, root, created, updated);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(tag, "A");

  // A missing row fails and leaves every output alone.
  tag = "kept";
  EXPECT_EQ(errorOf([&] {
              store->retrieveObject(99, uuid, tag, description, type, parent, root, created,
                                    updated);
            }),
            "Error was thrown by function: PersistencyPostgres::retrieveObject\n"
            "Postgres database driver Error: not found\n");
  EXPECT_EQ(tag, "kept");
  // A uuid is a value, never part of the statement.
  EXPECT_NE(errorOf([&] {
              // Pasted into the statement, the quote would close the literal and the condition
              // would match every row. As a value it equals no uuid.
              store->retrieveObject("x' OR '1'='1", id, tag, description, type, parent, root,
                                    created, updated);
            }).find("not found"),
            std::string::npos);
  // Node 1 is A, whose range counts itself, A1 and A2.
  EXPECT_EQ(store->retrieveRange(1), 3);
  EXPECT_THROW(store->retrieveRange(99), ErrorPostgres);
}

TEST_F(PostgresStore, RetrieveChildrenAppendsInIdOrderWithoutTheRoot) {
  tree("T")->insert(store.get());
  // The entry already present must survive: the call appends, so a caller that wants only the new
  // children clears the list first.
  Persistency::Children children{{-1, "earlier"}};
  // The root's row names itself as parent, so a search by parent 0 alone would return it among its
  // own children. Grandchildren such as A1 are not returned either.
  store->retrieveChildren(0, children);
  EXPECT_EQ(children,
            (Persistency::Children{
                {-1, "earlier"}, {1, "PgTestObject"}, {4, "PgTestObject"}, {6, "PgTestObject"}}));
  children.clear();
  store->retrieveChildren(6, children);
  EXPECT_TRUE(children.empty());
}

TEST_F(PostgresStore, RemoveObjectTakesTheSubtreeAndItsVariablesOnly) {
  auto t = tree("T");
  auto* b = static_cast<TestObject*>(t->child("B"));
  b->stages.value = {1, 2};
  b->labels.value = {"x"};
  auto* b1 = static_cast<TestObject*>(b->child("B1"));
  b1->stages.value = {3};
  auto* c = static_cast<TestObject*>(t->child("C"));
  c->stages.value = {4, 5, 6};
  t->insert(store.get());
  // One row per vector element: two for B, one for B1 and three for C.
  ASSERT_EQ(database.count("IVV"), 6);

  // A row that does not exist: nothing happens.
  store->removeObject(99);
  EXPECT_EQ(database.count("N"), 7);

  b->remove(store.get());  // ids 4 and 5
  EXPECT_EQ(database.value("SELECT string_agg(ID::text, ',' ORDER BY ID) FROM N"), "0,1,2,3,6");
  EXPECT_EQ(database.value("SELECT string_agg(VALUE::text, ',' ORDER BY ID) FROM IVV"), "4,5,6");
  EXPECT_EQ(database.count("SVV"), 0);
  EXPECT_EQ(database.value("SELECT count(*) FROM I WHERE NID IN (4, 5)"), "0");
  // Two rows per node for the five nodes that remain.
  EXPECT_EQ(database.value("SELECT count(*) FROM I"), "10");
  // Removing the whole tree works although the rows of B are already gone.
  t->remove(store.get());
  EXPECT_EQ(database.rowsEverywhere(), 0);
}

TEST_F(PostgresStore, TransactionsNestAndCommitAtTheOutermostPop) {
  TestObject root(Defaults("R"), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(store->push_transaction(), 1);
  EXPECT_EQ(store->push_transaction(), 2);
  store->insertObject(root, 0);
  // The inner pop only lowers the depth from 2 to 1; the commit waits for the outer one.
  store->pop_transaction();
  EXPECT_EQ(store->transaction_depth(), 1);
  EXPECT_EQ(database.count("N"), 0);  // not committed yet
  store->pop_transaction();
  EXPECT_EQ(store->transaction_depth(), 0);
  EXPECT_EQ(database.count("N"), 1);
  store->pop_transaction();  // at depth 0: nothing
  EXPECT_EQ(store->transaction_depth(), 0);
}

TEST_F(PostgresStore, AFailedStatementRollsBackAndResetsTheDepth) {
  TestObject first(Defaults("R"), 0, nullptr, nullptr, nullptr);
  TestObject second(Defaults("S"), 0, nullptr, nullptr, nullptr);
  // Two levels are opened to show that an error ends both at once, not just the inner one.
  store->push_transaction();
  store->push_transaction();
  store->insertObject(first, 0);
  // Both roots have id 0 and are inserted with offset 0, so the second one collides with the
  // first.
  const std::string message = errorOf([&] { store->insertObject(second, 0); });  // same ID
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the message. What follows depends on the server.
  EXPECT_EQ(message.rfind("Error was thrown by function: PersistencyPostgres::insertObject\n"
                          "Postgres database driver Error: ",
                          0),
            0u)
      << message;
  EXPECT_NE(message.find("duplicate key"), std::string::npos) << message;
  EXPECT_NE(message.find("of query: INSERT INTO N"), std::string::npos) << message;
  EXPECT_NE(store->lastError().find("duplicate key"), std::string::npos);
  EXPECT_EQ(store->transaction_depth(), 0);
  // The callers' pops change nothing, and the connection is usable again.
  store->pop_transaction();
  store->pop_transaction();
  EXPECT_EQ(database.count("N"), 0);
  // The id the rolled-back root took stays taken: ids come from a sequence, which a
  // rollback does not turn back.
  EXPECT_EQ(store->getId(), 1);
  // With no transaction open, a rollback does nothing and the depth does not drop below 0.
  store->rollback_transaction();
  EXPECT_EQ(store->transaction_depth(), 0);
}

TEST_F(PostgresStore, TextsAreStoredWholeOrRefused) {
  // Holds characters that would change a statement if pasted into it, and a letter of two bytes in
  // UTF-8.
  const std::string text = "O'Brien \\ \"; DROP TABLE N; -- \xc3\xa9";
  auto t = tree("T");
  static_cast<TestObject*>(t.get())->name.value = text;
  static_cast<TestObject*>(t.get())->labels.value = {text, "  padded  "};
  t->insert(store.get());
  EXPECT_EQ(database.value("SELECT VALUE FROM S WHERE NID = 0"), text);
  EXPECT_EQ(database.count("N"), 7);

  // A text the system writes is stored whole, however long.
  const std::string message(4000, 'x');
  auto v = tree("V");
  static_cast<TestObject*>(v->child("C"))->name.value = message;
  v->insert(store.get());
  // This is the second tree, so C has id 7 + 6 = 13.
  EXPECT_EQ(database.value("SELECT VALUE FROM S WHERE NID = 13"), message);

  // A tag longer than its column: the server refuses, nothing is cut and nothing stays.
  auto u = tree(std::string(51, 'u'));
  EXPECT_NE(errorOf([&] { u->insert(store.get()); }).find("value too long"), std::string::npos);
  // The two earlier trees remain, and the refused one has left no row behind.
  EXPECT_EQ(database.count("N"), 14);
  EXPECT_EQ(store->transaction_depth(), 0);
}

TEST_F(PostgresStore, PurgeDeletesByIdOrByOwner) {
  auto t = tree("T");
  // Sets the direct children A, B and C only, which gives IVV three times two rows.
  for (Node& child : t->children()) static_cast<TestObject&>(child).stages.value = {1, 2};
  t->insert(store.get());  // N 0..6; I two rows per node; IVV two per node below the root
  struct {
    const char* table;
    // For N this is the row's own ID, for the other tables the node that owns the rows. -1 selects
    // the whole table.
    int nid;
    const char* counted;
    int before, after;
  } cases[] = {
      {"N", -2, "N", 7, 7},     // no such id
      {"I", 5, "I", 14, 12},    // the rows of node 5
      {"IVV", 4, "IVV", 6, 4},  // the elements of node 4's vectors
      {"I", -1, "I", 12, 0},    // everything
      {"IVV", -1, "IVV", 4, 0},  {"IV", -1, "IV", 7, 0}, {"S", -1, "S", 7, 0},
      {"SV", -1, "SV", 7, 0},    {"Q", -1, "Q", 14, 0},  {"QV", -1, "QV", 7, 0},
      {"QMV", 3, "QMV", 28, 24},  // the elements of node 3's matrix
      {"QMV", -1, "QMV", 24, 0}, {"QM", 0, "QM", 7, 6},  {"QM", -1, "QM", 6, 0},
      {"N", 5, "N", 7, 6},  // the row with ID 5, no longer referenced
  };
  // The cases build on each other: each count before is what earlier cases left, so they cannot be
  // reordered freely. Elements go before the vectors and matrices they belong to, and node 5, a
  // leaf, is deleted only after its variables.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.nid));
    EXPECT_EQ(database.count(c.counted), c.before);
    EXPECT_EQ(errorOf([&] { store->purge(c.table, c.nid); }), "no error");
    EXPECT_EQ(database.count(c.counted), c.after);
  }
  EXPECT_THROW(store->purge("N; DROP TABLE N", -1), Error);
  // SQL itself would take n for N, but the store accepts a table name only in its exact spelling.
  EXPECT_THROW(store->purge("n", -1), Error);
  // The references hold: the root, parent of the other rows, stays.
  EXPECT_NE(errorOf([&] { store->purge("N", 0); }).find("foreign key"), std::string::npos);
  EXPECT_EQ(store->transaction_depth(), 0);
  store->purgeAll();
  EXPECT_EQ(database.rowsEverywhere(), 0);
}

TEST_F(PostgresStore, CountsAndRowRemoval) {
  auto t = tree("T");
  static_cast<TestObject*>(t.get())->stages.value = {7, 8, 9};
  t->insert(store.get());
  EXPECT_EQ(store->countRows("N", -1), 7);
  EXPECT_EQ(store->countRows("N", 3), 1);
  EXPECT_EQ(store->countRows("N", 30), 0);
  EXPECT_EQ(store->countCID(-1, "I"), 14);
  // The arguments are in the opposite order to countRows: first the owner's id, then the table.
  EXPECT_EQ(store->countCID(0, "I"), 2);
  EXPECT_EQ(store->countCID(0, "IVV"), 3);
  EXPECT_EQ(store->countCID(2, "N"), 1);
  // Rows of IVV have ids of their own, unrelated to node ids, so the row to remove is looked up
  // first.
  const int row = std::stoi(database.value("SELECT min(ID) FROM IVV"));
  store->remove(row, "IVV");
  EXPECT_EQ(store->countCID(0, "IVV"), 2);
  EXPECT_THROW(store->countRows("X", -1), Error);
}

// Taking, checking and releasing a lock all return 0 and leave the user name as passed, so a 0
// from this store does not show that anyone holds a lock.
TEST_F(PostgresStore, LocksDoNothing) {
  std::string user = "someone";
  EXPECT_EQ(store->try_lock(1, user, 10), 0);
  EXPECT_EQ(store->check_lock(1, user), 0);
  EXPECT_EQ(store->release_lock(1, user), 0);
  EXPECT_EQ(user, "someone");
}

TEST_F(PostgresStore, AFailedConnectionIsAnError) {
  PersistencyPostgres::Settings settings = database.settings();
  // Appended behind the settings already present, so it has to prevail over a port given earlier.
  // If the connection succeeded after all, errorOf would return "no error" and the check below
  // would fail. The timeout limits the wait to about five seconds should the host not answer.
  settings.emplace_back("port", "1");
  settings.emplace_back("connect_timeout", "5");
  const std::string message = errorOf([&] { PersistencyPostgres s(settings); });
  EXPECT_EQ(message.rfind("Error was thrown by function: PersistencyPostgres::connect_\n"
                          "Postgres database driver Error: ",
                          0),
            0u)
      << message;
}

}  // namespace

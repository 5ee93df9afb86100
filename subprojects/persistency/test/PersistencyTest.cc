/*
 * Checks the store interface through an in-memory store: nested transactions, table names,
 * purging, and writing and reading variables. The store's begins, commits and rollbacks counters
 * show what reached the outermost level, and its row counts show what remained. Variables are
 * stored under the node that is their parent, so most tests insert a root node first and then read
 * under id 0.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TestTypes.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/persistency/testing/MemoryPersistency.h"

namespace {

TEST(Persistency, NestedTransactionsBeginOnceAndCommitOnce) {
  MemoryPersistency store;
  EXPECT_EQ(store.transaction_depth(), 0);
  // The return value is the new depth; only the step from 0 to 1 begins a transaction.
  EXPECT_EQ(store.push_transaction(), 1);
  EXPECT_EQ(store.push_transaction(), 2);
  store.pop_transaction();
  // This pop only went from depth 2 to 1, so nothing may be committed yet.
  EXPECT_EQ(store.commits, 0);
  store.pop_transaction();
  EXPECT_EQ(store.begins, 1);
  EXPECT_EQ(store.commits, 1);
  store.pop_transaction();  // at depth 0: nothing
  EXPECT_EQ(store.transaction_depth(), 0);
  EXPECT_EQ(store.commits, 1);
}

TEST(Persistency, AGuardLeftWithoutCommitRollsEverythingBack) {
  MemoryPersistency store;
  Node r = makeRoot("R");
  {
    Persistency::Transaction outer(store);
    {
      Persistency::Transaction inner(store);
      store.insertObject(r, 0);
      // The commit of an inner guard only lowers the depth. The row can be seen inside the outer
      // transaction but is not final.
      inner.commit();
    }
    EXPECT_EQ(store.transaction_depth(), 1);
    EXPECT_EQ(store.rows("N"), 1u);
  }  // no commit of the outer guard
  // The row of the committed inner guard is gone too, since the outermost guard decides for all
  // levels.
  EXPECT_EQ(store.rows("N"), 0u);
  EXPECT_EQ(store.transaction_depth(), 0);
  EXPECT_EQ(store.rollbacks, 1);
  EXPECT_EQ(store.commits, 0);
}

TEST(Persistency, TableNamesAreCheckedAgainstTheSchema) {
  MemoryPersistency store;
  for (const auto& table : Persistency::tables()) {
    EXPECT_TRUE(Persistency::isTable(table));
    EXPECT_NO_THROW(store.purge(table, -1)) << table;
    EXPECT_EQ(store.countRows(table, -1), 0);
    EXPECT_EQ(store.countCID(-1, table), 0);
    EXPECT_NO_THROW(store.remove(1, table));
  }
  EXPECT_EQ(Persistency::tables().size(), 12u);
  struct Case {
    // The match is exact: a different case, a trailing space or added quotes make a name unknown,
    // and nothing is trimmed or folded.
    const char* table;
  } bad[] = {{"n"}, {"Nodes"}, {""}, {"N; DROP TABLE N"}, {"Q "}, {"\"N\""}};
  for (const auto& c : bad) {
    EXPECT_FALSE(Persistency::isTable(c.table));
    // All four functions share this second line; only the first line, with the name of the
    // function called, differs.
    const std::string tail = std::string("Generic Run-Time error: unknown table ") + c.table + "\n";
    EXPECT_EQ(errorOf([&] { store.purge(c.table, -1); }),
              "Error was thrown by function: Persistency::purge\n" + tail);
    EXPECT_EQ(errorOf([&] { store.countRows(c.table, 0); }),
              "Error was thrown by function: Persistency::countRows\n" + tail);
    EXPECT_EQ(errorOf([&] { store.remove(0, c.table); }),
              "Error was thrown by function: Persistency::remove\n" + tail);
    EXPECT_EQ(errorOf([&] { store.countCID(0, c.table); }),
              "Error was thrown by function: Persistency::countCID\n" + tail);
  }
}

TEST(Persistency, PurgeAllEmptiesEveryTableInOneTransaction) {
  registerNodeType();
  MemoryPersistency store;
  Node r = makeRoot("R");
  r.addChild("Node", Orvan::Persistency::Defaults("A"));
  r.insert(&store);
  Integer i("n", "", 3, &r);
  store.insert(std::map<std::string, Integer*>{{"n", &i}}, 0);
  // Read after the inserts, so that the difference counts purgeAll alone. Emptying the tables one
  // by one must nest inside a single transaction and add one begin, not one for each table.
  const int begins = store.begins;
  store.purgeAll();
  EXPECT_EQ(store.totalRows(), 0u);
  EXPECT_EQ(store.begins, begins + 1);
  EXPECT_EQ(store.commits, begins + 1);
  // The next id is 0 again after the purge.
  EXPECT_EQ(store.getId(), 0);
}

TEST(Persistency, ReadIntegerAndReadString) {
  MemoryPersistency store;
  Node r = makeRoot("R");
  r.insert(&store);
  Integer n("nStage", "stages", 3, &r);
  String s("typeT", "model", "Membrane12Rtsc", &r);
  store.insert(std::map<std::string, Integer*>{{"nStage", &n}}, 0);
  store.insert(std::map<std::string, String*>{{"typeT", &s}}, 0);
  EXPECT_EQ(store.readInteger(0, "nStage"), 3);
  EXPECT_EQ(store.readString(0, "typeT"), "Membrane12Rtsc");
  // -1 and the empty text mean "not stored", so a caller cannot tell a stored -1 from a missing
  // integer.
  EXPECT_EQ(store.readInteger(0, "other"), -1);
  EXPECT_EQ(store.readString(0, "other"), "");
  EXPECT_EQ(store.readInteger(1, "nStage"), -1);
  // An invalid tag fails as a new variable would.
  EXPECT_NE(errorOf([&] { store.readInteger(0, "1x"); }).find("Field tag contains invalid"),
            std::string::npos);
}

TEST(Persistency, AVariableWithoutParentHasNoNode) {
  MemoryPersistency store;
  Integer orphan("n", "", 1, nullptr);
  // The row's node comes from the variable's parent, so a null parent has to raise an error before
  // anything is written.
  EXPECT_NE(errorOf([&] {
              store.insert(std::map<std::string, Integer*>{{"n", &orphan}}, 0);
            }).find("element has no parent"),
            std::string::npos);
}

TEST(Persistency, VectorsAreResizedToTheStoredCountOnRead) {
  MemoryPersistency store;
  Node r = makeRoot("R");
  r.insert(&store);
  IntegerVector iv("iv", "", 3, 7, &r);
  iv.value[2] = 9;
  StringVector sv("sv", "", 2, "a", &r);
  sv.value[1] = "b";
  store.insert(std::map<std::string, IntegerVector*>{{"iv", &iv}}, 0);
  store.insert(std::map<std::string, StringVector*>{{"sv", &sv}}, 0);
  // The targets start with the wrong sizes on purpose: one has to grow from 1 to 3 elements, the
  // other to shrink from 5 to 2.
  IntegerVector iv2("iv", "", 1, 0, &r);
  StringVector sv2("sv", "", 5, "", &r);
  std::map<std::string, IntegerVector*> ivs{{"iv", &iv2}};
  std::map<std::string, StringVector*> svs{{"sv", &sv2}};
  store.read(0, ivs);
  store.read(0, svs);
  EXPECT_EQ(iv2.value, (std::vector<int>{7, 7, 9}));
  EXPECT_EQ(sv2.value, (std::vector<std::string>{"a", "b"}));
  // Update leaves the stored elements equal to the in-memory ones.
  iv.value = {1, 2};
  // The stored vector has three elements and the new one two, so update must also drop the third;
  // otherwise the next read would bring back 9 at the end.
  store.update(0, std::map<std::string, IntegerVector*>{{"iv", &iv}});
  store.read(0, ivs);
  EXPECT_EQ(iv2.value, (std::vector<int>{1, 2}));
}

}  // namespace

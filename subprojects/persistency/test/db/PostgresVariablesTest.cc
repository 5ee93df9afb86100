/*
 * Checks how the Postgres store inserts, updates and reads variables, without a restore of the
 * tree. The fixture stores one node; the tests hang variables on it, pass them to the store in
 * maps keyed by tag, and judge the outcome with plain SQL, by reading into fresh variables, or
 * both. Insert finds the owning node through the variable's parent, whereas read and update are
 * given the node id, so variables that are only read into can have a null parent. A transaction
 * depth of 0 after a call shows that it closed what it opened, on failure too.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "TestObject.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/persistency/testing/TestDatabase.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;

namespace {

// Variables written and read directly through the store, owned by one stored node
// (stored id 0).
class PostgresVariables : public ::testing::Test {
protected:
  void SetUp() override {
    TestObject::registerType();
    store = database.store();
    root.insert(store.get());
  }

  // Members are destroyed in reverse order, so the database outlives the store it handed out.
  TestDatabase database;
  std::unique_ptr<PersistencyPostgres> store;
  TestObject root{Defaults("R"), 0, nullptr, nullptr, nullptr};
};

TEST_F(PostgresVariables, IntegersGoInTagOrderAndComeBackByTag) {
  // B is built and listed first, but the map sorts by tag, so A is written first and gets the
  // lower ID; ordering the query by ID makes that visible.
  Integer b("B", "second", 2, &root), a("A", "first", -1, &root);
  store->insert(std::map<std::string, Integer*>{{"B", &b}, {"A", &a}}, 0);
  EXPECT_EQ(database.query("SELECT TAG, DESCRIPTION, VALUE FROM I WHERE NID = 0 AND TAG IN "
                           "('A', 'B') ORDER BY ID"),
            (TestDatabase::Rows{{"A", "first", "-1"}, {"B", "second", "2"}}));

  Integer readA("A", "", 0, nullptr), other("other", "", 42, nullptr);
  std::map<std::string, Integer*> wanted{{"A", &readA}, {"other", &other}};
  store->read(0, wanted);
  EXPECT_EQ(readA.value, -1);
  EXPECT_EQ(other.value, 42);  // no row: unchanged

  a.value = 7;
  store->update(0, std::map<std::string, Integer*>{{"A", &a}});
  EXPECT_EQ(database.value("SELECT VALUE FROM I WHERE NID = 0 AND TAG = 'A'"), "7");
  EXPECT_EQ(store->transaction_depth(), 0);
}

TEST_F(PostgresVariables, StoredTextsAndNullsReadBackAsSpecified) {
  String s("padded", "", "  two blanks each side  ", &root);
  store->insert(std::map<std::string, String*>{{"padded", &s}}, 0);
  EXPECT_EQ(database.value("SELECT VALUE FROM S WHERE TAG = 'padded'"), "  two blanks each side  ");
  database.exec("INSERT INTO I (NID, TAG, VALUE) VALUES (0, 'empty', NULL)");
  database.exec("INSERT INTO S (NID, TAG, VALUE) VALUES (0, 'none', NULL)");

  // Starting from "was set" tells two cases apart: a NULL in a stored row overwrites the variable
  // with an empty text, whereas a missing row would leave it alone.
  String padded("padded", "", "", nullptr), none("none", "", "was set", nullptr);
  std::map<std::string, String*> texts{{"padded", &padded}, {"none", &none}};
  store->read(0, texts);
  EXPECT_EQ(padded.value, "  two blanks each side  ");
  EXPECT_EQ(none.value, "");
  Integer empty("empty", "", 5, nullptr);
  std::map<std::string, Integer*> integers{{"empty", &empty}};
  store->read(0, integers);
  EXPECT_EQ(empty.value, 0);
}

TEST_F(PostgresVariables, TextsAndTagsComeBackExactly) {
  String s("tail ", "described", " a ", &root);
  StringVector v("list ", "", 2, "", &root);
  v.value = {"  x", "y  "};
  store->insert(std::map<std::string, String*>{{"tail ", &s}}, 0);
  store->insert(std::map<std::string, StringVector*>{{"list ", &v}}, 0);

  // "tail " and "tail" are different tags. If tags were trimmed on the way, the second variable
  // would pick up " a " instead of keeping its text.
  String exact("tail ", "", "", nullptr), trimmed("tail", "", "unchanged", nullptr);
  std::map<std::string, String*> texts{{"tail ", &exact}, {"tail", &trimmed}};
  store->read(0, texts);
  EXPECT_EQ(exact.value, " a ");
  EXPECT_EQ(trimmed.value, "unchanged");
  StringVector list("list ", "", 0, "", nullptr);
  std::map<std::string, StringVector*> lists{{"list ", &list}};
  store->read(0, lists);
  EXPECT_EQ(list.value, (std::vector<std::string>{"  x", "y  "}));
}

// An update sends a node's values as array literals: texts that mean something inside
// one (quotes, backslashes, braces, commas, NULL, empty, blanks) must arrive as they are.
TEST_F(PostgresVariables, UpdatedTextsArriveExactly) {
  const std::vector<std::string> texts = {"a\"b", "back\\slash", "{x,y}", "NULL", "", " , "};
  String s("s", "", "before", &root), t("t ", "", "before", &root);
  // Built with as many elements as `texts` has, six, so the later update meets equal sizes and
  // rewrites the stored rows in place.
  StringVector v("v", "", texts.size(), "before", &root);
  store->insert(std::map<std::string, String*>{{"s", &s}, {"t ", &t}}, 0);
  store->insert(std::map<std::string, StringVector*>{{"v", &v}}, 0);
  // Unquoted in an array literal, NULL would mean a null, which reads back as an empty text and
  // would fail the comparison below.
  s.value = "NULL";
  t.value = "\\\"}";
  v.value = texts;
  store->update(0, std::map<std::string, String*>{{"s", &s}, {"t ", &t}});
  store->update(0, std::map<std::string, StringVector*>{{"v", &v}});

  String readS("s", "", "", nullptr), readT("t ", "", "", nullptr);
  std::map<std::string, String*> both{{"s", &readS}, {"t ", &readT}};
  store->read(0, both);
  EXPECT_EQ(readS.value, "NULL");
  EXPECT_EQ(readT.value, "\\\"}");
  StringVector readV("v", "", 0, "", nullptr);
  std::map<std::string, StringVector*> list{{"v", &readV}};
  store->read(0, list);
  EXPECT_EQ(readV.value, texts);
  EXPECT_EQ(store->transaction_depth(), 0);
}

TEST_F(PostgresVariables, UpdatingAMissingRecordFailsAndUndoesTheCall) {
  Integer a("A", "", 1, &root), ghost("ghost", "", 2, &root);
  store->insert(std::map<std::string, Integer*>{{"A", &a}}, 0);
  // Tag order puts A before the ghost, so the call already holds a valid change from 1 to 10 when
  // the missing record turns up. The row must still read 1 afterwards.
  a.value = 10;
  const std::string message = errorOf([&] {
    store->update(0, std::map<std::string, Integer*>{{"A", &a}, {"ghost", &ghost}});
  });
  EXPECT_EQ(message,
            "Error was thrown by function: PersistencyPostgres::update\n"
            "Postgres database driver Error: Record R:ghost not found!\n");
  EXPECT_EQ(store->transaction_depth(), 0);
  EXPECT_EQ(database.value("SELECT VALUE FROM I WHERE TAG = 'A'"), "1");
}

TEST_F(PostgresVariables, AVariableWithoutParentIsRefusedAndNothingStays) {
  // The map sorts A before the orphan, so the refusal hits a call that also carries a valid
  // variable, and that one must not stay behind either.
  Integer a("A", "", 1, &root), orphan("orphan", "", 2, nullptr);
  EXPECT_EQ(errorOf([&] {
              store->insert(std::map<std::string, Integer*>{{"A", &a}, {"orphan", &orphan}}, 0);
            }),
            "Error was thrown by function: PersistencyPostgres::insert\n"
            "Postgres database driver Error: element has no parent\n");
  IntegerVector v("v", "", 2, 1, nullptr);
  EXPECT_NE(errorOf([&] {
              store->insert(std::map<std::string, IntegerVector*>{{"v", &v}}, 0);
            }).find("element has no parent"),
            std::string::npos);
  EXPECT_EQ(database.value("SELECT count(*) FROM I WHERE TAG IN ('A', 'orphan')"), "0");
  EXPECT_EQ(database.count("IV"), 1);  // the root's own
  EXPECT_EQ(store->transaction_depth(), 0);
}

TEST_F(PostgresVariables, VectorsResizeOnReadAndKeepTheirHeaderOnUpdate) {
  IntegerVector empty("empty", "", 0, 0, &root), four("four", "", 4, 0, &root);
  four.value = {4, 3, 2, 1};
  store->insert(std::map<std::string, IntegerVector*>{{"empty", &empty}, {"four", &four}}, 0);
  // A vector of size zero still has a header row, which is how a stored empty vector differs from
  // one never stored. The 4 rows in IVV all belong to `four`, since the root's `stages` is empty
  // too.
  EXPECT_EQ(database.value("SELECT count(*) FROM IV WHERE TAG IN ('empty', 'four')"), "2");
  EXPECT_EQ(database.count("IVV"), 4);

  // Stored 4 into a variable of 2, stored 0 into a variable of 3.
  IntegerVector readFour("four", "", 2, 9, nullptr), readEmpty("empty", "", 3, 9, nullptr);
  std::map<std::string, IntegerVector*> wanted{{"four", &readFour}, {"empty", &readEmpty}};
  store->read(0, wanted);
  EXPECT_EQ(readFour.value, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_TRUE(readEmpty.value.empty());

  // Elements refer to their header's ID through VID. Holding it as text lets the two queries below
  // be built once and run before and after each update.
  const std::string header = database.value("SELECT ID FROM IV WHERE TAG = 'four'");
  const std::string ids =
      "SELECT string_agg(ID::text, ',' ORDER BY ID) FROM IVV WHERE VID = " + header;
  const std::string values =
      "SELECT string_agg(VALUE::text, ',' ORDER BY ID) FROM IVV WHERE VID = " + header;
  const std::string before = database.value(ids);

  // Same size: rewritten in place, the rows keep their ids.
  four.value = {40, 30, 20, 10};
  store->update(0, std::map<std::string, IntegerVector*>{{"four", &four}});
  EXPECT_EQ(database.value(ids), before);
  EXPECT_EQ(database.value(values), "40,30,20,10");

  // Another size: deleted and inserted again under the same header.
  four.value = {1, 2, 3, 4, 5};
  store->update(0, std::map<std::string, IntegerVector*>{{"four", &four}});
  EXPECT_EQ(database.value(values), "1,2,3,4,5");
  EXPECT_EQ(database.value("SELECT ID FROM IV WHERE TAG = 'four'"), header);
  // Five rows give a longer list, so only as many characters as the old list had are compared. Had
  // the old rows stayed and one been added, "1,2,3,4" would have become "1,2,3,4,5", whose first
  // seven characters equal the old list.
  EXPECT_NE(database.value(ids).substr(0, before.size()), before);

  // Zero stored and size zero: nothing to write.
  store->update(0, std::map<std::string, IntegerVector*>{{"empty", &empty}});
  EXPECT_EQ(database.count("IVV"), 5);
  EXPECT_EQ(store->transaction_depth(), 0);
}

TEST_F(PostgresVariables, InPlaceUpdateWritesExactlyTheRowsItRead) {
  StringVector x("x", "", 3, "", &root), y("y", "", 2, "", &root);
  x.value = {"x0", "x1", "x2"};
  y.value = {"y0", "y1"};
  store->insert(std::map<std::string, StringVector*>{{"x", &x}, {"y", &y}}, 0);
  // Interleave the element rows of the two vectors, as concurrent writers would.
  database.exec("UPDATE SVV SET ID = ID + 1000");
  // Moving all rows up by 1000 first frees the range 100 to 104, so handing out these IDs cannot
  // collide with an ID still in use. In ID order the rows are now x0, y0, x1, y1, x2.
  database.exec(
      "UPDATE SVV SET ID = CASE VALUE WHEN 'x0' THEN 100 WHEN 'y0' THEN 101 "
      "WHEN 'x1' THEN 102 WHEN 'y1' THEN 103 WHEN 'x2' THEN 104 END "
      "WHERE VALUE IN ('x0', 'x1', 'x2', 'y0', 'y1')");
  // Three elements as stored, so the update works in place. Writing to consecutive rows from 100
  // on would put "X1" over y0 at 101; the right rows are 100, 102 and 104.
  x.value = {"X0", "X1", "X2"};
  store->update(0, std::map<std::string, StringVector*>{{"x", &x}});
  EXPECT_EQ(database.query("SELECT ID, VALUE FROM SVV WHERE ID BETWEEN 100 AND 104 ORDER BY ID"),
            (TestDatabase::Rows{
                {"100", "X0"}, {"101", "y0"}, {"102", "X1"}, {"103", "y1"}, {"104", "X2"}}));

  StringVector readX("x", "", 0, "", nullptr), readY("y", "", 0, "", nullptr);
  std::map<std::string, StringVector*> wanted{{"x", &readX}, {"y", &readY}};
  store->read(0, wanted);
  EXPECT_EQ(readX.value, (std::vector<std::string>{"X0", "X1", "X2"}));
  EXPECT_EQ(readY.value, (std::vector<std::string>{"y0", "y1"}));
}

TEST_F(PostgresVariables, StoredHeadersWithoutVariablesAreSkipped) {
  IntegerVector stored("stored", "", 2, 5, &root);
  store->insert(std::map<std::string, IntegerVector*>{{"stored", &stored}}, 0);
  IntegerVector other("other", "", 1, 8, nullptr);
  std::map<std::string, IntegerVector*> wanted{{"other", &other}};
  store->read(0, wanted);
  EXPECT_EQ(other.value, (std::vector<int>{8}));
  // Update writes no header: a variable never inserted stays unstored.
  store->update(0, wanted);
  // A scalar update of a missing record fails, but this vector update goes through and writes
  // nothing, and the null parent does not matter to it.
  EXPECT_EQ(database.value("SELECT count(*) FROM IV WHERE TAG = 'other'"), "0");
  database.exec("INSERT INTO IVV (VID, VALUE) SELECT ID, NULL FROM IV WHERE TAG = 'stored'");
  IntegerVector readBack("stored", "", 0, 0, nullptr);
  std::map<std::string, IntegerVector*> back{{"stored", &readBack}};
  store->read(0, back);
  EXPECT_EQ(readBack.value, (std::vector<int>{5, 5, 0}));  // NULL reads as 0
}

// The server's text parameters end at a zero byte: a value holding one must fail, not
// be stored cut short.
TEST_F(PostgresVariables, TextsWithAZeroByteAreRefusedAndNothingStays) {
  // The explicit length, 4 + 1 + 4 = 9, is needed because a string built from the literal alone
  // would end at the zero byte and hold just "kept".
  String s("s", "", std::string("kept\0lost", 9), &root);
  EXPECT_NE(errorOf([&] {
              store->insert(std::map<std::string, String*>{{"s", &s}}, 0);
            }).find("zero byte"),
            std::string::npos);
  StringVector v("v", "", 2, "x", &root);
  // Only the second element is bad. The header and the first element would be acceptable by
  // themselves, so finding no row in SV below shows that the vector is refused as a whole.
  v.value[1] = std::string("a\0b", 3);
  EXPECT_NE(errorOf([&] {
              store->insert(std::map<std::string, StringVector*>{{"v", &v}}, 0);
            }).find("zero byte"),
            std::string::npos);
  EXPECT_EQ(database.value("SELECT count(*) FROM S WHERE TAG = 's'"), "0");
  EXPECT_EQ(database.value("SELECT count(*) FROM SV WHERE TAG = 'v'"), "0");
  EXPECT_EQ(store->transaction_depth(), 0);

  // The update needs a stored row to aim at; without one it would fail for the missing record and
  // not for the zero byte.
  s.value = "fine";
  store->insert(std::map<std::string, String*>{{"s", &s}}, 0);
  s.value = std::string("z\0z", 3);
  EXPECT_NE(errorOf([&] {
              store->update(0, std::map<std::string, String*>{{"s", &s}});
            }).find("zero byte"),
            std::string::npos);
  EXPECT_EQ(database.value("SELECT VALUE FROM S WHERE TAG = 's'"), "fine");
}

}  // namespace

// The SQLite store's file, transactions, node rows and table operations.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "SqliteFile.h"
#include "db/TestObject.h"
#include "orvan/persistency/PersistencySqlite.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;

namespace {

bool exists(const std::string& path) {
  // stat follows links, so a link counts by its target, and any failure of the call counts as
  // absent.
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Seen through the ids the tests expect, the tree is numbered depth first: root 0, A 1, A1 2, A2
// 3, B 4, B1 5, C 6. A second tree in the same file has the same order from 7 on.
std::unique_ptr<TestObject> tree(const std::string& tag) { return sevenNodeTree(tag); }

TEST(SqliteStoreFile, OnlyAnExistingRegularFileIsOpenedAndNoneIsMade) {
  const std::string directory = std::filesystem::temp_directory_path().string();
  // The process id keeps test programs that run at the same time from meeting under one name.
  const std::string missing = directory + "/orvan-missing-" + std::to_string(getpid()) + ".db";
  EXPECT_EQ(errorOf([&] { PersistencySqlite store(missing); }),
            "Error was thrown by function: PersistencySqlite::PersistencySqlite\n"
            "Sqlite database driver Error: can't open db file " +
                missing + "\n");
  // Opening with SQLite's create flag would have left an empty file here.
  EXPECT_FALSE(exists(missing));

  // Names SQLite would read as something else than a file: an in-memory or temporary
  // database, a directory, a text cut at a zero byte.
  const std::string cut = missing + std::string(1, '\0') + "x";
  for (const std::string& path : {std::string(), std::string(":memory:"), directory, cut}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(contains(errorOf([&] { PersistencySqlite store(path); }), "can't open db file"));
  }
  // Read as a C string, the cut name ends at its zero byte and equals the missing path, so this
  // also shows that the loop created nothing under it.
  EXPECT_FALSE(exists(missing));
}

// A link, even to an empty database file, is not followed: the file it names stays as it
// was (the export replaces such a link instead).
TEST(SqliteStoreFile, APathThatIsALinkIsRefused) {
  SqliteFile file;
  const std::string link = file.path() + ".link";
  std::filesystem::create_symlink(file.path(), link);
  EXPECT_TRUE(contains(errorOf([&] { PersistencySqlite store(link); }), "can't open db file"));
  // SqliteFile removes only its own path and the journal, so the link has to be removed here.
  std::filesystem::remove(link);
  // The temporary file starts with zero bytes; a store that had followed the link and written its
  // tables would have made it grow.
  EXPECT_EQ(std::filesystem::file_size(file.path()), 0u);
}

TEST(SqliteStoreFile, AFileThatIsNoDatabaseIsAnError) {
  SqliteFile file;
  {
    std::FILE* text = std::fopen(file.path().c_str(), "w");
    std::fputs("not a database, but long enough to look at its header\n", text);
    std::fclose(text);
  }
  // SQLite reads the header of a file only when it first needs the content, so the error may come
  // as late as initialize. The lambda therefore covers both steps.
  const std::string message = errorOf([&] {
    PersistencySqlite store(file.path());
    store.initialize();
  });
  EXPECT_TRUE(contains(message, "file is not a database")) << message;
}

TEST(SqliteStoreFile, ARelativeNameThatLooksLikeAUriIsAFileName) {
  // With URIs enabled, "file:...?mode=memory" would open a database in memory.
  const std::string name = "file:orvan-" + std::to_string(getpid()) + ".db?mode=memory";
  {
    // The store opens existing files only, so the test makes an empty one under the odd name
    // first. The name is relative and lands in the working directory.
    std::FILE* file = std::fopen(name.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  {
    // The block ends the store's life before the file is measured and removed.
    PersistencySqlite store(name);
    store.initialize();
  }
  struct stat status;
  ASSERT_EQ(stat(name.c_str(), &status), 0);
  EXPECT_GT(status.st_size, 0);  // the tables went into that file
  std::remove(name.c_str());
}

TEST(SqliteStoreFile, TheSchemaScriptCreatesTheTwelveTablesOnce) {
  const std::string& script = PersistencySqlite::schema();
  // The exact length pins the whole script: adding or dropping a single character fails here, even
  // where the excerpts below still match.
  EXPECT_EQ(script.size(), 3874u);
  EXPECT_EQ(script.substr(0, 25), "-- NODES\nCREATE TABLE N (");
  EXPECT_EQ(script.substr(script.size() - 3), "\n);");
  EXPECT_TRUE(
      contains(script, "\n        ID                      integer PRIMARY KEY AUTOINCREMENT,\n"));
  EXPECT_TRUE(contains(script, "\n        ID                      integer PRIMARY KEY,\n"));
  EXPECT_TRUE(contains(script, "-- | 0 1 |\n-- | 2 3 |\n-- will be stored as: [ 0 2 1 3 ]\n"));

  SqliteFile file;
  PersistencySqlite store(file.path());
  store.initialize();
  // Ordering by rowid lists the tables as they were created. SQLite adds sqlite_sequence together
  // with the first AUTOINCREMENT table, which is why it stands right after N.
  EXPECT_EQ(file.query("select name from sqlite_master where type = 'table' order by rowid"),
            (SqliteFile::Rows{{"N"},
                              {"sqlite_sequence"},  // SQLite's own, for N's ids
                              {"I"},
                              {"IV"},
                              {"IVV"},
                              {"Q"},
                              {"QV"},
                              {"QVV"},
                              {"QM"},
                              {"QMV"},
                              {"S"},
                              {"SV"},
                              {"SVV"}}));
  // A second run stops at the first CREATE TABLE instead of passing over tables that exist. Code 1
  // is SQLITE_ERROR.
  EXPECT_EQ(errorOf([&] { store.initialize(); }),
            "Error was thrown by function: PersistencySqlite::initialize\n"
            "Sqlite database driver Error: error, SQLite error code: 1, SQLite error message: "
            "table N already exists\n");
}

TEST(SqliteStoreFile, TheFourErrorTexts) {
  const std::string head = "Error was thrown by function: f\nSqlite database driver Error: ";
  EXPECT_EQ(ErrorSqlite("f", "lost").message(), head + "lost\n");
  EXPECT_EQ(ErrorSqlite("f", 5, "lost").message(), head + "lost, SQLite error code: 5\n");
  EXPECT_EQ(ErrorSqlite("f", sqlite3_mprintf("%s", "busy"), "lost").message(),
            head + "lost, SQLite error message: busy\n");
  EXPECT_EQ(ErrorSqlite("f", 5, sqlite3_mprintf("%s", "busy"), "lost").message(),
            head + "lost, SQLite error code: 5, SQLite error message: busy\n");
  // A null SQLite message is allowed: its label stays and the text after it is empty.
  EXPECT_EQ(ErrorSqlite("f", 1, nullptr, "lost").message(),
            head + "lost, SQLite error code: 1, SQLite error message: \n");
}

class SqliteStore : public ::testing::Test {
protected:
  // The order of the two members matters: file is built first because store is made from it, and
  // destroyed last, so the store is gone before the file is removed.
  SqliteFile file;
  std::unique_ptr<PersistencySqlite> store = file.store();
};

TEST_F(SqliteStore, TransactionsNestAndOnlyTheOutermostReachesTheFile) {
  // push_transaction returns the new depth, counted from 1 for the outermost.
  EXPECT_EQ(store->push_transaction(), 1);
  EXPECT_EQ(store->push_transaction(), 2);
  // Exclusive: another connection can't even read.
  EXPECT_EQ(file.tryExec("select count(*) from N"), SQLITE_BUSY);
  // The inner pop only lowers the depth from 2 to 1; the lock stays, as the busy answer below
  // shows. The second pop commits and lets the other connection read.
  store->pop_transaction();
  EXPECT_EQ(store->transaction_depth(), 1);
  EXPECT_EQ(file.tryExec("select count(*) from N"), SQLITE_BUSY);
  store->pop_transaction();
  EXPECT_EQ(store->transaction_depth(), 0);
  EXPECT_EQ(file.tryExec("select count(*) from N"), SQLITE_OK);
  // A pop with nothing open does nothing; the depth must not fall to -1, or the next push would
  // not count as the outermost.
  store->pop_transaction();
  EXPECT_EQ(store->transaction_depth(), 0);

  // A rollback drops what the transaction wrote, at any depth, and never throws.
  auto t = tree("T");
  store->push_transaction();
  store->push_transaction();
  store->insertObject(*t, 0);
  // Unlike pop, one rollback ends both levels at once: the depth goes from 2 straight to 0 and the
  // inserted nodes are gone.
  store->rollback_transaction();
  EXPECT_EQ(store->transaction_depth(), 0);
  EXPECT_EQ(file.count("N"), 0);
  store->rollback_transaction();
  EXPECT_EQ(store->transaction_depth(), 0);
}

TEST_F(SqliteStore, ACommitThatFailsLeavesNothingOpen) {
  // A deferred reference that the transaction broke makes its commit fail.
  store->exec("PRAGMA foreign_keys = ON");
  store->push_transaction();
  store->exec(
      "CREATE TABLE parents(id integer PRIMARY KEY);"
      "CREATE TABLE kids(p integer REFERENCES parents(id) DEFERRABLE INITIALLY DEFERRED);"
      "INSERT INTO kids VALUES (7)");
  EXPECT_TRUE(contains(errorOf([&] { store->pop_transaction(); }), "can't commit transaction"));
  // SQLite keeps a transaction open when its commit fails on a deferred reference. The depth of 0
  // alone would not show that it was ended; the read by the other connection below does, because
  // it would be busy otherwise.
  EXPECT_EQ(store->transaction_depth(), 0);
  EXPECT_EQ(file.tryExec("select count(*) from N"), SQLITE_OK);
  EXPECT_EQ(file.tryExec("select count(*) from kids"), SQLITE_ERROR);  // rolled back
}

// A removed tree's ids are never given again; a file whose N was made without the id
// sequence (an older export) gives ids above its stored trees.
TEST_F(SqliteStore, IdsAreNeverGivenTwice) {
  auto first = tree("T1");
  EXPECT_EQ(first->insert(store.get()), 0u);
  store->removeObject(0);
  // The tree used ids 0 to 6 and N is now empty, so an id taken from the largest stored row would
  // start at 0 again. The sequence gives 7, and 14 after the purge below.
  EXPECT_EQ(store->getId(), 7);
  auto second = tree("T2");
  EXPECT_EQ(second->insert(store.get()), 7u);
  store->purgeAll();
  EXPECT_EQ(store->getId(), 14);

  SqliteFile older;
  older.exec(
      "CREATE TABLE N (ID integer PRIMARY KEY, TAG character (50), DESCRIPTION "
      "character (255), TYPE character (50), FULLTAG character (255), UUID character "
      "(36), CREATED_AT datetime, UPDATED_AT datetime, LOCKED_BY character (50), "
      "LOCKED_UNTIL datetime, PARENT integer, ROOT integer, RANGE integer)");
  // The row stands for a tree with ids 3 to 6, as RANGE 4 counts the node itself. The next id is 3
  // + 4 = 7, not the largest ID plus one, which would be 4.
  older.exec("INSERT INTO N (ID, PARENT, ROOT, RANGE) VALUES (3, 3, 3, 4)");
  EXPECT_EQ(PersistencySqlite(older.path()).getId(), 7);
}

TEST_F(SqliteStore, TheFirstTreeStartsAtZeroTheNextAfterIt) {
  EXPECT_EQ(store->getId(), 0);
  auto first = tree("T1");
  const std::time_t before = std::time(nullptr);
  EXPECT_EQ(first->insert(store.get()), 0u);
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(store->getId(), 7);
  auto second = tree("T2");
  EXPECT_EQ(second->insert(store.get()), 7u);
  EXPECT_EQ(store->getId(), 14);
  EXPECT_EQ(store->transaction_depth(), 0);
  // The filter shows the start of the first tree and the end of the second. RANGE counts a node
  // and all its descendants, so A with 3 covers ids 1 to 3. A root names itself as PARENT and
  // ROOT.
  EXPECT_EQ(
      file.query(
          "select ID, PARENT, ROOT, RANGE, TAG, FULLTAG, TYPE from N where ID < 3 or ID >= 11"),
      (SqliteFile::Rows{{"0", "0", "0", "7", "T1", "T1", "PgTestObject"},
                        {"1", "0", "0", "3", "A", "T1:A", "PgTestObject"},
                        {"2", "1", "0", "1", "A1", "T1:A:A1", "PgTestObject"},
                        {"11", "7", "7", "2", "B", "T2:B", "PgTestObject"},
                        {"12", "11", "7", "1", "B1", "T2:B:B1", "PgTestObject"},
                        {"13", "7", "7", "1", "C", "T2:C", "PgTestObject"}}));

  // Both times are the moment of the insert in whole seconds, and the object takes it.
  std::string uuid, tag, description, type;
  // Starting from -1 makes the expected 0 for parent and root prove that they were written.
  int parent = -1, root = -1;
  double created = -1, updated = -1;
  store->retrieveObject(0, uuid, tag, description, type, parent, root, created, updated);
  EXPECT_EQ(uuid, first->uuid());
  EXPECT_EQ(tag, "T1");
  EXPECT_EQ(description, "root T1");
  EXPECT_EQ(type, "PgTestObject");
  EXPECT_EQ(parent, 0);
  EXPECT_EQ(root, 0);
  EXPECT_EQ(created, updated);
  EXPECT_EQ(created, std::floor(created));
  // std::time may read a coarse clock a few milliseconds behind the one SQLite reads, so
  // the stored second may be the next one.
  EXPECT_GE(created, static_cast<double>(before));
  EXPECT_LE(created, static_cast<double>(after) + 1);
  EXPECT_EQ(first->updated_at(), updated);

  int id = -1;
  // This overload searches by uuid and returns the id, where the one above searches by id and
  // returns the uuid.
  store->retrieveObject(second->child("B")->uuid(), id, tag, description, type, parent, root,
                        created, updated);
  EXPECT_EQ(id, 11);
  EXPECT_EQ(tag, "B");
  EXPECT_EQ(parent, 7);
  EXPECT_EQ(root, 7);

  // A missing row leaves every output as it was.
  store->retrieveObject(99, uuid, tag, description, type, parent, root, created, updated);
  store->retrieveObject("no such uuid", id, tag, description, type, parent, root, created, updated);
  EXPECT_EQ(id, 11);
  EXPECT_EQ(tag, "B");
  EXPECT_EQ(uuid, first->uuid());

  // Children in ascending id, without the root's own row; appended to what is there.
  Persistency::Children children{{-1, "kept"}};
  // The root's row has PARENT 7 as well, so a plain search by parent would list the root as its
  // own child.
  store->retrieveChildren(7, children);
  EXPECT_EQ(children,
            (Persistency::Children{
                {-1, "kept"}, {8, "PgTestObject"}, {11, "PgTestObject"}, {13, "PgTestObject"}}));
  EXPECT_EQ(store->retrieveRange(8), 3);
  EXPECT_EQ(store->retrieveRange(99), 0);

  // A restored copy is the same tree.
  std::unique_ptr<Node> restored(
      NodeFactory().create(TestObject::type_, Defaults(), 7, store.get(), nullptr, nullptr));
  EXPECT_EQ(restored->tag(), "T2");
  EXPECT_EQ(restored->child("A")->child("A2")->fullTag(), "T2:A:A2");
}

TEST_F(SqliteStore, ABadNodeRowFailsTheReadAndChangesNothing) {
  tree("T")->insert(store.get());
  // Node 2 is A1, a child of node 1, so this one row spoils both reads below.
  file.exec("update N set TYPE = NULL where ID = 2");
  std::string uuid = "u", tag = "t", description = "d", type = "y";
  int parent = -1, root = -1;
  double created = -1, updated = -1;
  EXPECT_TRUE(contains(errorOf([&] {
                         store->retrieveObject(2, uuid, tag, description, type, parent, root,
                                               created, updated);
                       }),
                       "can't find in N"));
  // The outputs keep their old values although the tag in the row is good: a read that fails hands
  // over no part of the row.
  EXPECT_EQ(tag, "t");
  EXPECT_EQ(parent, -1);
  Persistency::Children children;
  EXPECT_TRUE(
      contains(errorOf([&] { store->retrieveChildren(1, children); }), "can't read children in N"));
  // A2, the other child of node 1, has a good row, yet it is not handed over either.
  EXPECT_TRUE(children.empty());
}

TEST_F(SqliteStore, UpdateMarksTheRowAndRemoveObjectTakesTheSubtree) {
  auto t = tree("T");
  t->stages.value = {1, 2};
  static_cast<TestObject*>(t->child("A"))->stages.value = {3};
  t->insert(store.get());
  // Backdating every row makes the one that update touches stand out. Dates in this form sort as
  // text in time order, so the comparison below works on the strings.
  file.exec("update N set UPDATED_AT = '2000-01-01 00:00:00'");
  store->update(1);
  EXPECT_EQ(file.value("select count(*) from N where UPDATED_AT > '2001-01-01 00:00:00'"), "1");
  store->update(99);  // no row, no failure

  store->removeObject(99);  // nothing to remove, and the transaction is closed again
  EXPECT_EQ(store->transaction_depth(), 0);
  EXPECT_EQ(file.count("N"), 7);
  store->removeObject(1);  // A, A1, A2 with all their variables
  EXPECT_EQ(file.query("select ID from N"), (SqliteFile::Rows{{"0"}, {"4"}, {"5"}, {"6"}}));
  // Four nodes remain, each with two integers, one integer vector and a matrix of four elements:
  // 8, 4 and 16 rows. Of the IVV elements only the root's 1 and 2 are left; the 3 belonged to A.
  EXPECT_EQ(file.count("I"), 8);
  EXPECT_EQ(file.count("IV"), 4);
  EXPECT_EQ(file.query("select VALUE from IVV order by ID"), (SqliteFile::Rows{{"1"}, {"2"}}));
  EXPECT_EQ(file.count("QMV"), 16);
  EXPECT_EQ(store->transaction_depth(), 0);
}

TEST_F(SqliteStore, PurgeCountAndRemoveByTable) {
  auto t = tree("T");
  t->stages.value = {7, 8, 9};
  t->insert(store.get());
  // A node id of -1 stands for all rows of the table.
  EXPECT_EQ(store->countRows("N", -1), 7);
  EXPECT_EQ(store->countRows("N", 3), 1);
  EXPECT_EQ(store->countRows("N", 30), 0);
  // Each node has two quantities, so the seven nodes together have 14.
  EXPECT_EQ(store->countCID(5, "Q"), 2);
  EXPECT_EQ(store->countCID(-1, "Q"), 14);
  EXPECT_EQ(store->countCID(0, "IVV"), 3);  // through the header of node 0
  EXPECT_EQ(store->countCID(0, "N"), 1);
  // remove takes the ID of a row, not of a node, so just one of the 14 integers goes.
  store->remove(static_cast<int>(std::stoi(file.value("select min(ID) from I"))), "I");
  EXPECT_EQ(file.count("I"), 13);

  // The cases run in this order on the same file and build on each other: Q falls from 14 to 12
  // and then to 0. Purging node 5 from N takes its row alone, which leaves its two Q rows for the
  // second case.
  struct Case {
    const char* table;
    int nid;
    int before, after;
  } cases[] = {
      {"N", 5, 7, 6},    // the row with ID 5
      {"Q", 5, 14, 12},  // the rows with NID 5
      {"IVV", 0, 3, 0},  // the elements of node 0's vectors
      {"Q", -1, 12, 0},  // everything
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.nid));
    EXPECT_EQ(file.count(c.table), c.before);
    EXPECT_EQ(errorOf([&] { store->purge(c.table, c.nid); }), "no error");
    EXPECT_EQ(file.count(c.table), c.after);
  }
  // A table name must match exactly. SQLite itself would take "n" for N and knows sqlite_master,
  // yet both are refused like the text with a second statement.
  for (const char* bad : {"N; DROP TABLE N", "n", "sqlite_master"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(store->purge(bad, -1), Error);
    EXPECT_THROW(store->countRows(bad, -1), Error);
    EXPECT_THROW(store->remove(0, bad), Error);
    EXPECT_THROW(store->countCID(-1, bad), Error);
  }
  // Still the 6 nodes left by the first case, so the refused calls removed nothing.
  EXPECT_EQ(file.count("N"), 6);
  store->purgeAll();
  EXPECT_EQ(file.rowsEverywhere(), 0);
}

TEST_F(SqliteStore, ExecHandsOverRowsAndReportsEveryFailure) {
  std::vector<std::string> seen;
  store->exec("select 'a' union all select 'b' union all select NULL",
              [&](int columns, char** values, char**) {
                EXPECT_EQ(columns, 1);
                // SQL NULL reaches the handler as a null pointer, which must not be turned into a
                // string.
                seen.push_back(values[0] ? values[0] : "NULL");
                // Returning false asks for the next row; returning true ends the query with an
                // error, as the "query aborted" case below shows.
                return false;
              });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "NULL"}));
  EXPECT_TRUE(
      contains(errorOf([&] { store->exec("select x from nowhere"); }), "no such table: nowhere"));
  EXPECT_TRUE(
      contains(errorOf([&] { store->exec("select 1", [](int, char**, char**) { return true; }); }),
               "query aborted"));
  // An Error of the handler passes unchanged; SQLite never sees it.
  EXPECT_EQ(errorOf([&] {
              store->exec("select 1", [](int, char**, char**) -> bool {
                throw ErrorSqlite("handler", "mine");
              });
            }),
            "Error was thrown by function: handler\nSqlite database driver Error: mine\n");
  std::string user = "me";
  // The three lock calls answer 0 even though this test has stored no node 0.
  EXPECT_EQ(store->try_lock(0, user, 10), 0);
  EXPECT_EQ(store->check_lock(0, user), 0);
  EXPECT_EQ(store->release_lock(0, user), 0);
}

}  // namespace

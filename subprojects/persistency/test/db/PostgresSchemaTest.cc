// A case database made by an earlier schema: the schema script brings it up to date
// (and runs again without changing anything), and the store makes what it finds
// missing itself.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ProcessesAtOnce.h"
#include "TestObject.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/testing/TestDatabase.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;

namespace {

std::string schemaScript() {
  std::ifstream in(ORVAN_SCHEMA_SCRIPT);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PostgresSchema : public ::testing::Test {
protected:
  void SetUp() override {
    TestObject::registerType();
    store = database.store();
  }

  // The columns the system writes texts of any length into, with their types here.
  std::string types() {
    std::string text;
    for (const auto& row : database.query(
             "SELECT table_name || '.' || column_name || ' ' || data_type || "
             "COALESCE('(' || character_maximum_length || ')', '') FROM information_schema.columns "
             "WHERE table_schema = current_schema() AND (table_name, column_name) IN "
             "(('n', 'fulltag'), ('s', 'value'), ('svv', 'value'), ('n', 'tag'), "
             "('n', 'description')) ORDER BY 1"))
      text += row[0] + "; ";
    return text;
  }

  // The text of a string variable and of a string vector's element, as read back.
  std::pair<std::string, std::string> readBack(uint32_t id) {
    std::unique_ptr<Node> node(
        NodeFactory().create(TestObject::type_, Defaults(), id, store.get(), nullptr, nullptr));
    auto& o = static_cast<TestObject&>(*node);
    return {o.name.value, o.labels.value.empty() ? "" : o.labels.value.front()};
  }

  TestDatabase database;
  std::unique_ptr<PersistencyPostgres> store;
};

}  // namespace

TEST_F(PostgresSchema, TheScriptWidensTheColumnsOfAStoredDatabaseAndRunsAgain) {
  // The columns as a database made before kept them, with a case in it.
  for (const char* column : {"N ALTER FULLTAG", "S ALTER VALUE", "SVV ALTER VALUE"})
    database.exec(std::string("ALTER TABLE ") + column + " TYPE varchar(255)");
  auto before = sevenNodeTree("OLD");
  before->name.value = "kept";
  before->labels.value = {"kept too"};
  const uint32_t old = before->insert(store.get());
  const std::string narrow =
      "n.description character varying(255); n.fulltag character varying(255); n.tag character "
      "varying(50); s.value character varying(255); svv.value character varying(255); ";
  ASSERT_EQ(types(), narrow);

  const std::string script = schemaScript();
  ASSERT_FALSE(script.empty()) << ORVAN_SCHEMA_SCRIPT;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    database.exec(script);
    // The user's texts keep their widths (refused where they are given).
    EXPECT_EQ(types(),
              "n.description character varying(255); n.fulltag text; n.tag character "
              "varying(50); s.value text; svv.value text; ");
    EXPECT_EQ(database.count("N"), 7);
    EXPECT_EQ(readBack(old), std::make_pair(std::string("kept"), std::string("kept too")));
  }

  // A message of 1,000 characters and a full tag of 7 x 50 goes in and comes back whole.
  const std::string message(1000, 'm');
  auto deep =
      std::make_unique<TestObject>(Defaults(std::string(50, 'r')), 0, nullptr, nullptr, nullptr);
  Node* last = deep.get();
  for (int level = 1; level < 7; ++level)
    last = last->addChild(TestObject::type_, Defaults(std::string(50, 'a' + level)));
  deep->name.value = message;
  deep->labels.value = {message, "short"};
  const uint32_t id = deep->insert(store.get());
  EXPECT_EQ(readBack(id), std::make_pair(message, message));
  EXPECT_EQ(database.value("SELECT length(FULLTAG) FROM N WHERE ID = " + std::to_string(id + 6)),
            "356");
  // Written back longer still.
  deep->name.value = message + message;
  deep->labels.value = {"short", message + message};
  deep->update(store.get());
  EXPECT_EQ(readBack(id), std::make_pair(message + message, std::string("short")));
  EXPECT_EQ(database.value("SELECT VALUE FROM SVV v JOIN SV h ON v.VID = h.ID WHERE h.NID = " +
                           std::to_string(id) + " ORDER BY v.ID DESC LIMIT 1"),
            message + message);
}

// A database made before node ids came from a sequence: the first store that allocates
// ids makes it, above every stored tree, and ids go on from there.
TEST_F(PostgresSchema, AMissingSequenceOfNodeIdsIsMadeAboveTheStoredTrees) {
  auto first = sevenNodeTree("FIRST");
  ASSERT_EQ(first->insert(store.get()), 0u);
  database.exec("DROP SEQUENCE N_ID_SEQ");
  // A tree stored beside the sequence's back, above the first.
  database.exec(
      "INSERT INTO N (ID, TAG, TYPE, PARENT, ROOT, RANGE) VALUES (20, 'LOOSE', 'PgTestObject', "
      "20, 20, 3)");

  EXPECT_EQ(store->getId(), 23);
  store->rollback_transaction();
  auto second = sevenNodeTree("SECOND");
  EXPECT_EQ(second->insert(store.get()), 23u);
  EXPECT_EQ(database.value("SELECT count(*) FROM pg_class WHERE relname = 'n_id_seq' AND "
                           "relnamespace = current_schema()::regnamespace"),
            "1");
  // Removed, its ids stay taken.
  second->remove(store.get());
  auto third = sevenNodeTree("THIRD");
  EXPECT_EQ(third->insert(store.get()), 30u);

  // A second store on a database where another one made it meanwhile.
  database.exec("DROP SEQUENCE N_ID_SEQ");
  auto other = database.store();
  auto fourth = sevenNodeTree("FOURTH");
  EXPECT_EQ(fourth->insert(other.get()), 37u);
  auto fifth = sevenNodeTree("FIFTH");
  EXPECT_EQ(fifth->insert(store.get()), 44u);
  EXPECT_EQ(store->transaction_depth(), 0);
}

// Several processes at once on a database without the sequence, round after round: the
// first to allocate makes it, every tree gets a block of its own.
TEST_F(PostgresSchema, DISABLED_ProcessesAtOnceOnADatabaseWithoutTheSequence) {
  constexpr int processes = 6, rounds = 4;
  int inserted = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    database.exec("DROP SEQUENCE IF EXISTS N_ID_SEQ");
    inserted += insertAtOnce(database, processes,
                             [](int p) { return sevenNodeTree("P" + std::to_string(p)); });
  }
  EXPECT_EQ(inserted, processes * rounds);
  // Disjoint blocks of seven, one after the other.
  const auto roots = database.query("SELECT ID, RANGE FROM N WHERE PARENT = ID ORDER BY ID");
  ASSERT_EQ(roots.size(), static_cast<size_t>(processes * rounds));
  int overlapping = 0;
  for (size_t k = 1; k < roots.size(); ++k)
    if (std::stoi(roots[k][0]) < std::stoi(roots[k - 1][0]) + std::stoi(roots[k - 1][1]))
      ++overlapping;
  EXPECT_EQ(overlapping, 0);
  EXPECT_EQ(database.count("N"), 7 * processes * rounds);
}

/*
 * Sends small node trees through an in-memory store and back. An insert writes a tree as one block
 * of consecutive rows in a single transaction, and each node remembers the offset between its id
 * in the tree and its row. Restoring starts from a row id and numbers the block afresh from 0.
 * Several tests edit the stored rows directly before restoring, to show that damaged data ends in
 * an error and not in a wrong tree or endless recursion.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestTypes.h"
#include "orvan/persistency/Node.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"

using Orvan::Persistency::Defaults;

namespace {

class NodeStorage : public ::testing::Test {
protected:
  // Runs before each test, so registerNodeType has to accept being called repeatedly in one
  // process.
  void SetUp() override { registerNodeType(); }

  // A tree of four nodes: R with children A (with A1) and B.
  static Node tree(const std::string& tag) {
    // Creation order gives the ids R 0, A 1, A1 2 and B 3, on which the row numbers in the tests
    // below rely. The children belong to their parent; a is only a borrowed pointer.
    Node r = makeRoot(tag, "Root of " + tag);
    Node* a = r.addChild("Node", Defaults("A", "first child"));
    a->addChild("Node", Defaults("A1"));
    r.addChild("Node", Defaults("B"));
    return r;
  }

  // The id is a row in the store, not an id within a tree. Tag and description are read from that
  // row, so the options stay empty. With neither parent nor root given, the node becomes the root
  // of its own tree. The caller owns it.
  static std::unique_ptr<Node> restore(MemoryPersistency& store, int id) {
    return std::unique_ptr<Node>(
        NodeFactory().create("Node", Defaults(), id, &store, nullptr, nullptr));
  }

  // The test framework builds a new fixture for each test, so row ids start from 0 again.
  MemoryPersistency store;
};

TEST_F(NodeStorage, RoundTripOfTwoTrees) {
  Node first = tree("T1");
  Node second = tree("T2");
  // getId gives the next free row: 0 at first, then 4 and 8 as each tree takes four.
  EXPECT_EQ(store.getId(), 0);
  EXPECT_EQ(first.insert(&store), 0u);
  EXPECT_EQ(store.getId(), 4);
  EXPECT_EQ(second.insert(&store), 4u);
  EXPECT_EQ(store.getId(), 8);
  EXPECT_EQ(store.rows("N"), 8u);
  // One begin and one commit per tree, although each insert writes four rows.
  EXPECT_EQ(store.begins, 2);
  EXPECT_EQ(store.commits, 2);
  EXPECT_EQ(store.transaction_depth(), 0);

  // Stored rows: ids, parents, roots, ranges and texts of the second tree.
  const auto& rows = store.state().nodes;
  // Parents and roots are stored as row ids, and a root names itself as both. The range counts a
  // node with its descendants: A in row 5 has A1 below it, so its range is 2 and its block is rows
  // 5 and 6.
  struct Expected {
    int id, parent, root, range;
    const char* tag;
    const char* fullTag;
  } expected[] = {{4, 4, 4, 4, "T2", "T2"},
                  {5, 4, 4, 2, "A", "T2:A"},
                  {6, 5, 4, 1, "A1", "T2:A:A1"},
                  {7, 4, 4, 1, "B", "T2:B"}};
  for (const auto& e : expected) {
    const auto& r = rows.at(e.id);
    EXPECT_EQ(r.parent, e.parent) << e.id;
    EXPECT_EQ(r.root, e.root) << e.id;
    EXPECT_EQ(r.range, e.range) << e.id;
    EXPECT_EQ(r.tag, e.tag);
    EXPECT_EQ(r.fullTag, e.fullTag);
    EXPECT_EQ(r.type, "Node");
  }
  EXPECT_EQ(rows.at(4).uuid, second.uuid());
  EXPECT_EQ(rows.at(4).description, "Root of T2");
  // The offset is the id in the tree minus the row: 0 - 4 for the root and 1 - 5 for A.
  for (const Node* n : {&second, second.at("A"), second.at("A:A1"), second.at("B")})
    EXPECT_EQ(n->offset(), -4) << n->tag();

  // Update writes to the same rows and returns the same stored id.
  EXPECT_EQ(second.update(&store), 4u);
  EXPECT_EQ(first.update(&store), 0u);
  EXPECT_EQ(store.rows("N"), 8u);

  // Restoring the block 4..7 numbers it afresh from 0 with offset -4 everywhere.
  std::unique_ptr<Node> restored = restore(store, 4);
  EXPECT_EQ(restored->tag(), "T2");
  EXPECT_EQ(restored->description(), "Root of T2");
  EXPECT_EQ(restored->type(), "Node");
  EXPECT_EQ(restored->id(), 0u);
  EXPECT_EQ(restored->range(), 4u);
  EXPECT_TRUE(restored->isRestored());
  EXPECT_EQ(restored->uuid().size(), 36u);
  // A restored tree gets a new uuid instead of the stored one.
  EXPECT_NE(restored->uuid(), second.uuid());
  struct Restored {
    const char* path;
    uint32_t id;
  } ids[] = {{"A", 1}, {"A:A1", 2}, {"B", 3}};
  for (const auto& r : ids) {
    EXPECT_EQ(restored->at(r.path)->id(), r.id) << r.path;
    EXPECT_EQ(restored->at(r.path)->offset(), -4) << r.path;
    EXPECT_EQ(restored->at(r.path)->root(), restored.get());
  }
  EXPECT_EQ(restored->offset(), -4);
  EXPECT_EQ(restored->at("A")->description(), "first child");
  // Holds although the uuids differ, so equality does not look at them.
  EXPECT_TRUE(*restored == second);

  // Update of the restored tree goes back into rows 4..7.
  EXPECT_EQ(restored->update(&store), 4u);

  // Removing a subtree deletes exactly its block; removing the root the rest of it.
  restored->child("A")->remove(&store);
  // Row ids are collected in a set so that the remaining rows can be compared whole. Removing A
  // takes rows 5 and 6, its block of two, and leaves its neighbours 4 and 7.
  std::set<int> left;
  for (const auto& [id, r] : store.state().nodes) left.insert(id);
  EXPECT_EQ(left, (std::set<int>{0, 1, 2, 3, 4, 7}));
  // The root's block still spans 4 to 7; that 5 and 6 are already gone is no error.
  restored->remove(&store);
  left.clear();
  for (const auto& [id, r] : store.state().nodes) left.insert(id);
  EXPECT_EQ(left, (std::set<int>{0, 1, 2, 3}));
}

// B is added first and gets the lower id. The restored ids keep that order, while iteration goes
// by tag and so yields "AB".
TEST_F(NodeStorage, ChildrenAreRestoredInStoredIdOrder) {
  Node r = makeRoot("R");
  r.addChild("Node", Defaults("B"));
  r.addChild("Node", Defaults("A"));
  r.insert(&store);
  std::unique_ptr<Node> restored = restore(store, 0);
  EXPECT_EQ(restored->child("B")->id(), 1u);
  EXPECT_EQ(restored->child("A")->id(), 2u);
  std::string order;
  for (Node& c : restored->children()) order += c.tag();
  EXPECT_EQ(order, "AB");
}

TEST_F(NodeStorage, InsertingARestoredTreeMakesASecondCopy) {
  Node r = tree("T");
  r.insert(&store);
  std::unique_ptr<Node> restored = restore(store, 0);
  // Insert takes fresh rows even for a tree that came from the store: the next free row is 4, so
  // rows 0 to 3 stay and the offsets become 0 - 4 and 2 - 6. Writing back to the old rows is the
  // job of update.
  EXPECT_EQ(restored->insert(&store), 4u);
  EXPECT_EQ(restored->offset(), -4);
  EXPECT_EQ(restored->at("A:A1")->offset(), -4);
  EXPECT_EQ(store.rows("N"), 8u);
}

TEST_F(NodeStorage, AFailingInsertLeavesNothingBehind) {
  Node first = tree("T1");
  first.insert(&store);
  const auto before = store.state().nodes.size();
  Node second = tree("T2");
  // Set after the first tree is stored, so that tree is unaffected and two rows of the second are
  // written before the failure. The rollback has to remove those two.
  store.failAfterWrites = 3;  // the third node row fails
  const std::string message = errorOf([&] { second.insert(&store); });
  EXPECT_NE(message.find("injected failure"), std::string::npos);
  // The trail names every level that was on the way.
  EXPECT_NE(message.find("Called from function: Node::insert\n"), std::string::npos);
  EXPECT_EQ(store.state().nodes.size(), before);
  EXPECT_EQ(store.transaction_depth(), 0);
  EXPECT_FALSE(store.inTransaction());
  EXPECT_EQ(store.rollbacks, 1);
  // The one commit belongs to the first tree.
  EXPECT_EQ(store.commits, 1);
  // The store works normally afterwards.
  EXPECT_EQ(second.insert(&store), 4u);
}

TEST_F(NodeStorage, RestoringAMissingRowFails) {
  // The store is empty here, so no row 3 exists.
  const std::string message = errorOf([&] { restore(store, 3); });
  EXPECT_NE(message.find("Generic Run-Time error: node 3 not found in the store\n"),
            std::string::npos)
      << message;
}

TEST_F(NodeStorage, RestoringValidatesTheStoredTexts) {
  Node r = tree("T");
  r.insert(&store);
  // The pointer to member names the column to damage, so one loop can serve tag, description and
  // type.
  struct Case {
    const char* field;
    int row;
    std::string MemoryPersistency::NodeRow::*member;
    const char* bad;
    const char* expected;
  } cases[] = {
      {"tag", 1, &MemoryPersistency::NodeRow::tag, "1A",
       "Field tag contains invalid characters or does not begin with an alphabetic element: "
       "\"1A\""},
      {"description", 1, &MemoryPersistency::NodeRow::description, "(x)",
       "Field description contains invalid characters"},
      // A child's type is checked by the registry; the row of the root itself here.
      {"type", 0, &MemoryPersistency::NodeRow::type, "Node;drop",
       "Field type contains invalid characters"},
  };
  for (const auto& c : cases) {
    MemoryPersistency::NodeRow& row = store.state().nodes.at(c.row);
    // The good text is put back after each case. Otherwise a later case could fail on the damage
    // of an earlier one, and the final restore could not succeed.
    const std::string good = row.*c.member;
    row.*c.member = c.bad;
    const std::string message = errorOf([&] { restore(store, 0); });
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.field << ": " << message;
    row.*c.member = good;
  }
  EXPECT_NO_THROW(restore(store, 0));
}

TEST_F(NodeStorage, AnUnregisteredStoredTypeFails) {
  Node r = tree("T");
  r.insert(&store);
  // Row 3 is B. One child of unknown type makes the restoration of the whole tree fail.
  store.state().nodes.at(3).type = "Unknown";
  EXPECT_NE(errorOf([&] {
              restore(store, 0);
            }).find("Object factory error: Unsupported type: type Unknown not found\n"),
            std::string::npos);
}

TEST_F(NodeStorage, ACorruptTreeDoesNotMakeRestorationRecurse) {
  Node r = tree("T");
  r.insert(&store);
  auto& rows = store.state().nodes;
  // A cycle: the root row names A1 (2) as its parent, so A1 lists the root as a child.
  rows.at(0).parent = 2;
  // Starting at A, the walk reaches A1, whose block is row 2 alone, and finds row 0 listed as its
  // child. Without the check it would go on from 0 to 1 to 2 and back to 0 without end.
  std::string message = errorOf([&] { restore(store, 1); });
  EXPECT_NE(message.find("lies outside the node's stored block"), std::string::npos) << message;

  // A child row before its parent's block.
  MemoryPersistency other;
  Node s = tree("S");
  s.insert(&other);
  // B's block is row 3 alone, so row 0 lies before it.
  other.state().nodes.at(0).parent = 3;  // root listed as a child of B
  message = errorOf([&] { restore(other, 3); });
  EXPECT_NE(message.find("child 0 of node 3 lies outside the node's stored block"),
            std::string::npos)
      << message;

  // A child whose range reaches past its parent's block.
  MemoryPersistency third;
  Node u = tree("U");
  u.insert(&third);
  // A in row 1 would now cover rows 1 to 9, while the root's block ends at row 3.
  third.state().nodes.at(1).range = 9;
  message = errorOf([&] { restore(third, 0); });
  EXPECT_NE(message.find("node 1 reaches beyond its parent's stored block"), std::string::npos)
      << message;
}

TEST_F(NodeStorage, DuplicateStoredTagsFail) {
  Node r = tree("T");
  r.insert(&store);
  // Row 3 was B, so the root now has two stored children with the tag A.
  store.state().nodes.at(3).tag = "A";
  EXPECT_NE(errorOf([&] { restore(store, 0); }).find("duplicate tag: A"), std::string::npos);
}

TEST_F(NodeStorage, InsertLogsChildrenAtVerbosityFour) {
  Node r = tree("T");
  // The entry message needs level 3 and the messages about children level 4, so 2 prints nothing
  // and 4 prints both.
  r.setVerbosity(2);  // global 0 + 2: below 3, nothing
  testing::internal::CaptureStdout();
  r.insert(&store);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  r.setVerbosity(4);
  testing::internal::CaptureStdout();
  // The same tree is inserted a second time. The id = 0 in the message is the root's id within the
  // tree.
  r.insert(&store);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Node::insert *** Entered for T with id = 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Node::insert **** Inserting T:A of type Node\n"), std::string::npos);
  EXPECT_NE(out.find("Node::insert **** Done with T:B\n"), std::string::npos);
  EXPECT_NE(out.find("Node::insert **** Done with inserting children T\n"), std::string::npos);
}

}  // namespace

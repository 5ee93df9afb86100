/*
 * Checks the node tree in memory, without a store. Ids follow creation in pre-order, with gaps
 * left by pruning or a failed addition, whereas children are looked up and visited by tag. Most
 * tests build the same small example and keep pointers to its nodes, so that comparing addresses
 * tells a moved or renamed node from a copied one. Refused operations are followed by checks that
 * the tree is unchanged.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TestTypes.h"
#include "orvan/persistency/Node.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;

namespace {

class NodeTree : public ::testing::Test {
protected:
  void SetUp() override { registerNodeType(); }
};

// R creates A then B; A1 is made under A before B exists; A2 later shifts B up.
struct Example {
  // Owns the nodes that the pointers below refer to. They stay valid while the nodes live, even
  // after a child is pruned or the children move to another root.
  Node root = makeRoot("R", "root");
  Node* a;
  Node* a1;
  Node* b;
  Node* a2 = nullptr;
  // The order matters: A gets 1, A1 gets 2 and B gets 3. Creating B before A1 would give B an id
  // that then has to shift.
  Example() {
    a = root.addChild("Node", Defaults("A", "first"));
    a1 = a->addChild("Node", Defaults("A1"));
    b = root.addChild("Node", Defaults("B"));
  }
  // A2 belongs directly after A1, so it takes 3 and B moves up to 4.
  void addA2() { a2 = a->addChild("Node", Defaults("A2")); }
};

TEST_F(NodeTree, NewRoot) {
  Node r = makeRoot("R");
  EXPECT_EQ(r.id(), 0u);
  EXPECT_EQ(r.range(), 1u);
  EXPECT_EQ(r.rootId(), 0u);
  EXPECT_EQ(r.parentId(), 0u);
  EXPECT_EQ(r.fullTag(), "R");
  EXPECT_EQ(r.type(), "Node");
  // A root is its own parent, which is why parentId() equals its own id.
  EXPECT_EQ(r.parent(), &r);
  EXPECT_EQ(r.uuid().size(), 36u);
}

TEST_F(NodeTree, PreOrderIdsAndShiftOfLaterSubtrees) {
  Example t;
  EXPECT_EQ(t.root.id(), 0u);
  EXPECT_EQ(t.a->id(), 1u);
  EXPECT_EQ(t.a1->id(), 2u);
  EXPECT_EQ(t.b->id(), 3u);
  // maxId() is the highest id in a node's subtree.
  EXPECT_EQ(t.root.maxId(), 3u);
  t.addA2();
  EXPECT_EQ(t.a2->id(), 3u);
  EXPECT_EQ(t.b->id(), 4u);
  EXPECT_EQ(t.a->maxId(), 3u);
  EXPECT_EQ(t.root.maxId(), 4u);
  // The range is maxId - id + 1: 4 - 0 + 1 = 5 for the root and 3 - 1 + 1 = 3 for A. descendants()
  // leaves out the node itself and gives 4.
  EXPECT_EQ(t.root.range(), 5u);
  EXPECT_EQ(t.a->range(), 3u);
  EXPECT_EQ(t.root.search(4), t.b);
  EXPECT_EQ(t.root.search(3), t.a2);
  EXPECT_TRUE(t.root.exists(2));
  // Ids run from 0 to 4 here, so 5 is the first one outside.
  EXPECT_FALSE(t.root.exists(5));
  EXPECT_EQ(t.root.descendants(), 4u);
  EXPECT_EQ(t.a1->fullTag(), "R:A:A1");
  EXPECT_EQ(t.a1->rootId(), 0u);
  EXPECT_EQ(t.a1->parentId(), 1u);
  EXPECT_EQ(t.a1->root(), &t.root);
}

TEST_F(NodeTree, SearchOutsideTheTreeFails) {
  Example t;
  // An unknown id is an error and not a null result; exists() is the way to ask without one.
  EXPECT_EQ(errorOf([&] { t.root.search(9); }),
            "Error was thrown by function: Node::search\nGeneric Run-Time error: id not found\n");
}

TEST_F(NodeTree, PathsAndTheirErrors) {
  Example t;
  EXPECT_EQ(t.root.at("A:A1"), t.a1);
  EXPECT_EQ(t.root.at("B"), t.b);
  const Node& constRoot = t.root;
  EXPECT_EQ(constRoot.at("A:A1"), t.a1);
  // missing is the path element at which the walk stops. "A:" finds A and then looks for an empty
  // tag, while ":A" fails on the empty tag at once. "A:B" fails because B is a child of the root,
  // not of A.
  struct Case {
    const char* path;
    const char* missing;
  } cases[] = {{"A:", ""}, {":A", ""}, {"X", "X"}, {"A:B", "B"}, {"A:A1:Z", "Z"}};
  for (const auto& c : cases)
    EXPECT_EQ(errorOf([&] { t.root.at(c.path); }),
              std::string("Error was thrown by function: Node::child\n"
                          "Generic Run-Time error: non-existant tag ") +
                  c.missing + "\n")
        << c.path;
}

TEST_F(NodeTree, DuplicateTagsAreRefusedByEveryFormOfAdding) {
  Example t;
  // Kept to show that a refused duplicate uses up no id, unlike the unregistered type in the next
  // test.
  const uint32_t maxId = t.root.maxId();
  // The function texts "Node::addChild(type, defaults)", "Node::addChild copy" and
  // "Node::addChild move" are shortened like every signature.
  const std::string tail = "Generic Run-Time error: duplicate tag: A\n";
  EXPECT_EQ(errorOf([&] { t.root.addChild("Node", Defaults("A")); }),
            "Error was thrown by function: Node::addChild\n" + tail);
  Node other = makeRoot("A");
  EXPECT_EQ(errorOf([&] { t.root.addChild(other); }),
            "Error was thrown by function: copy\n" + tail);
  EXPECT_EQ(errorOf([&] { t.root.addChild(std::make_unique<Node>(other)); }),
            "Error was thrown by function: move\n" + tail);
  EXPECT_EQ(t.root.children().size(), 2u);
  EXPECT_EQ(t.root.child("A"), t.a);
  EXPECT_EQ(t.root.maxId(), maxId);
}

TEST_F(NodeTree, AddingAnUnregisteredTypeLeavesAGapOnly) {
  Example t;
  EXPECT_NE(errorOf([&] {
              t.root.addChild("NoSuchType", Defaults("C"));
            }).find("Object factory error: Unsupported type: type NoSuchType not found\n"),
            std::string::npos);
  EXPECT_FALSE(t.root.existsChild("C"));
  // The id is handed out before the registry rejects the type, so maxId goes from 3 to 4 without a
  // node behind it.
  EXPECT_EQ(t.root.maxId(), 4u);  // id 4 stays allocated
}

TEST_F(NodeTree, CopiesKeepIdsTagsAndTypesButNoUuid) {
  Example t;
  // A deep copy: the nodes below it point to the new root and keep their ids, but have no uuid, as
  // that identifies the original.
  Node copy(t.root);
  EXPECT_EQ(copy.root(), &copy);
  EXPECT_EQ(copy.uuid(), "");
  EXPECT_EQ(copy.at("A:A1")->id(), 2u);
  EXPECT_EQ(copy.at("A:A1")->uuid(), "");
  EXPECT_EQ(copy.at("A:A1")->root(), &copy);
  EXPECT_EQ(copy.at("A:A1")->fullTag(), "R:A:A1");
  EXPECT_EQ(copy.child("B")->id(), 3u);
  EXPECT_EQ(copy.maxId(), 3u);
  EXPECT_TRUE(copy == t.root);
  // Changing one child of the copy makes the trees differ, so the children are not shared.
  copy.child("B")->setDescription("changed");
  EXPECT_TRUE(copy != t.root);
}

TEST_F(NodeTree, MoveTakesTheChildren) {
  Example t;
  Node moved(std::move(t.root));
  EXPECT_EQ(moved.root(), &moved);
  // The same address as before the move: the children are handed over, not copied, and their
  // parent and root are redirected to the new object.
  EXPECT_EQ(moved.at("A:A1"), t.a1);
  EXPECT_EQ(t.a1->root(), &moved);
  EXPECT_EQ(t.a->parent(), &moved);
  EXPECT_EQ(t.a1->fullTag(), "R:A:A1");
  EXPECT_EQ(t.root.children().size(), 0u);
  // The source stays usable as a childless root whose highest id is back to its own 0.
  EXPECT_EQ(t.root.maxId(), 0u);
}

TEST_F(NodeTree, EqualityComparesItemsRootTagsAndChildren) {
  Example x, y;
  // Two separately built trees are equal when their contents match.
  EXPECT_TRUE(x.root == y.root);
  y.b->setDescription("other");
  EXPECT_FALSE(x.root == y.root);
  Example z;
  z.root.addChild("Node", Defaults("C"));
  EXPECT_FALSE(x.root == z.root);
  // Has the same description as x's root but another tag, and no children.
  Node other = makeRoot("S", "root");
  EXPECT_FALSE(x.root == other);
}

TEST_F(NodeTree, RenameChild) {
  Example t;
  // Renaming a missing child does nothing, and renaming to the same tag is not treated as a
  // duplicate.
  t.root.renameChild("missing", "C");  // nothing
  t.root.renameChild("B", "B");
  EXPECT_EQ(t.root.child("B"), t.b);
  t.root.renameChild("B", "C");
  EXPECT_EQ(t.root.child("C"), t.b);
  EXPECT_FALSE(t.root.existsChild("B"));
  EXPECT_EQ(t.b->tag(), "C");
  // Renaming changes the tag and the lookup key; the node object and its id stay.
  EXPECT_EQ(t.b->id(), 3u);
  // The lenient rule applies: "." and ":" are admitted by setTag.
  t.root.renameChild("C", "C.1");
  EXPECT_EQ(t.root.child("C.1"), t.b);
}

TEST_F(NodeTree, RenameOntoASiblingsTagIsRefused) {
  Example t;
  EXPECT_EQ(errorOf([&] { t.root.renameChild("B", "A"); }),
            "Error was thrown by function: Node::renameChild\n"
            "Generic Run-Time error: duplicate tag: A\n");
  // Both children must still be found under their old tags, and the path of A1 below A must be
  // unaffected.
  EXPECT_EQ(t.root.child("A"), t.a);
  EXPECT_EQ(t.root.child("B"), t.b);
  EXPECT_EQ(t.b->tag(), "B");
  EXPECT_EQ(t.a1->fullTag(), "R:A:A1");
}

TEST_F(NodeTree, RenameWithAnInvalidTagChangesNothing) {
  Example t;
  // A tag may not begin with a digit. The node's own tag and the key it is found under must still
  // agree after the refusal.
  EXPECT_NE(errorOf([&] { t.root.renameChild("B", "1B"); }).find("Invalid characters error"),
            std::string::npos);
  EXPECT_EQ(t.root.child("B"), t.b);
  EXPECT_EQ(t.b->tag(), "B");
}

TEST_F(NodeTree, PruneDetachesAndLeavesAGap) {
  Example t;
  // Ownership passes to the caller, so the pruned node lives as long as the returned pointer, with
  // its old id.
  std::unique_ptr<Node> a = t.root.prune("A");
  EXPECT_EQ(a.get(), t.a);
  EXPECT_FALSE(t.root.existsChild("A"));
  // B keeps id 3 and the freed ids 1 and 2 are not closed up. descendants() therefore counts the
  // nodes that exist, which is 1, and cannot be derived from the ids.
  EXPECT_EQ(t.root.maxId(), 3u);
  EXPECT_EQ(a->id(), 1u);
  EXPECT_EQ(t.root.descendants(), 1u);
  EXPECT_EQ(errorOf([&] { t.root.prune("A"); }),
            "Error was thrown by function: Node::prune\n"
            "Generic Run-Time error: error removing child\n");
}

TEST_F(NodeTree, ChildrenAreVisitedInTagOrder) {
  Node r = makeRoot("R");
  for (const char* tag : {"c", "a", "b"}) r.addChild("Node", Defaults(tag));
  std::string order;
  for (Node& c : r.children()) order += c.tag();
  EXPECT_EQ(order, "abc");
  const Node& cr = r;
  order.clear();
  // Walks the const children with explicit iterators, so that arrow access and comparison with
  // end() are covered too.
  for (auto it = cr.children().begin(); it != cr.children().end(); ++it) order += it->tag();
  EXPECT_EQ(order, "abc");
  // Ids follow creation, not tags.
  EXPECT_EQ(r.child("c")->id(), 1u);
  EXPECT_EQ(r.child("a")->id(), 2u);
}

// Without children the "parent" line must end without a comma. The root prints its own id 0 as
// parent.
TEST_F(NodeTree, JsonOfAChildlessRootIsSixLines) {
  Node r = makeRoot("R");
  std::ostringstream out;
  out << r;
  EXPECT_EQ(out.str(),
            "{\n"
            "  \"fullTag\": \"R\",\n"
            "  \"type\": \"Node\",\n"
            "  \"id\": 0,\n"
            "  \"parent\": 0\n"
            "}");
}

TEST_F(NodeTree, JsonWithChildren) {
  Node r = makeRoot("R");
  r.addChild("Node", Defaults("A"));
  r.addChild("Node", Defaults("B"));
  std::ostringstream out;
  // The second argument is the starting indentation. The text matches exactly, including the blank
  // after the brace that closes "children".
  r.printJson(out, 0);
  EXPECT_EQ(out.str(),
            "{\n"
            "  \"fullTag\": \"R\",\n"
            "  \"type\": \"Node\",\n"
            "  \"id\": 0,\n"
            "  \"parent\": 0,\n"
            "  \"children\": {\n"
            "    \"A\": {\n"
            "      \"fullTag\": \"R:A\",\n"
            "      \"type\": \"Node\",\n"
            "      \"id\": 1,\n"
            "      \"parent\": 0\n"
            "    },\n"
            "    \"B\": {\n"
            "      \"fullTag\": \"R:B\",\n"
            "      \"type\": \"Node\",\n"
            "      \"id\": 2,\n"
            "      \"parent\": 0\n"
            "    }\n"
            "  } \n"
            "}");
}

TEST_F(NodeTree, Icons) {
  Node r = makeRoot("R");
  // hasIcon() tells only of an icon set on the node itself; iconName() then falls back to the one
  // registered for its type.
  EXPECT_FALSE(r.hasIcon());
  EXPECT_EQ(r.iconName(false), "option.svg");  // the registered icon of "Node"
  r.setIcon("pump", 40, 30);
  EXPECT_TRUE(r.hasIcon());
  EXPECT_EQ(r.iconName(false), "pump.svg");
  // The flag selects the png name instead of the svg name.
  EXPECT_EQ(r.iconName(true), "pump.png");
  EXPECT_EQ(r.iconWidth(), 40);
  EXPECT_EQ(r.iconHeight(), 30);
  Node copy(r);
  EXPECT_EQ(copy.iconName(false), "pump.svg");
}

TEST_F(NodeTree, CopyAssignmentCopiesValuesByTag) {
  Example x, y;
  // Gives the source a value that the target lacks, to show that the assignment reaches the
  // children.
  y.b->setIcon("pump", 1, 1);
  Node extra = makeRoot("Z");
  y.root.addChild(extra);
  x.root = y.root;
  EXPECT_FALSE(x.root.existsChild("Z"));  // nothing is added
  // The child of x takes the icon of its namesake in y but remains a node of x, with x's root as
  // parent.
  EXPECT_EQ(x.b->id(), 3u);
  EXPECT_TRUE(x.b->hasIcon());
  EXPECT_EQ(x.b->parent(), &x.root);
}

}  // namespace

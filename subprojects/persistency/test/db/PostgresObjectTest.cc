/*
 * Stores a sample object tree in a test database, rebuilds it through NodeFactory from stored id
 * 0, changes the copy, writes it back and rebuilds it once more. The insert has to come first and
 * return 0, because the restore lambda reads that fixed id.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SampleObject.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/testing/TestDatabase.h"

using Orvan::Persistency::Defaults;

namespace {

// The library's own objects (every variable kind registered by the object) through the
// case database: stored, restored equal, written back, restored equal again.
TEST(PostgresObject, ATreeOfObjectsRoundTrips) {
  TestDatabase database;
  auto store = database.store();
  SampleTree tree;
  tree.a->T = Value(351.25, "K");
  tree.a1->x.value[2] = Value(1.0 / 3.0);
  tree.b->sv.value = {"one", "two", "three"};
  tree.b->m(1, 2) = Value(-2.5e-7);
  ASSERT_EQ(tree.root.insert(store.get()), 0u);

  auto restore = [&] {
    return std::unique_ptr<Sample>(dynamic_cast<Sample*>(
        NodeFactory().create("Sample", Defaults(), 0, store.get(), nullptr, nullptr)));
  };
  auto restored = restore();
  ASSERT_TRUE(restored);
  EXPECT_TRUE(*restored == tree.root);
  EXPECT_EQ(dynamic_cast<Sample*>(&restored->at("B"))->sv.value,
            (std::vector<std::string>{"one", "two", "three"}));

  auto* a1 = dynamic_cast<Sample*>(&restored->at("A:A1"));
  a1->P = Value(2.0e5, "Pa");
  a1->x.value[0] = Value(0.75);
  restored->update(store.get());
  auto again = restore();
  EXPECT_TRUE(*again == *restored);
  // The changes must also show as a difference from the original tree; an operator== that
  // overlooked them would pass the check above all the same.
  EXPECT_FALSE(*again == tree.root);
  EXPECT_DOUBLE_EQ(dynamic_cast<Sample*>(&again->at("A:A1"))->P.toDouble(), 2.0e5);

  again->remove(store.get());
  EXPECT_EQ(database.rowsEverywhere(), 0);
}

}  // namespace

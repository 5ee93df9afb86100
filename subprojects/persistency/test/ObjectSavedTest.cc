/*
 * Checks the stack of saved quantity values behind push, pop and clear, which act on an object and
 * its descendants. The tests save a state, change values at several depths and pop from the root
 * to see what returns, with savedStates giving the depth of one object's stack. Popping an empty
 * stack must leave the values alone.
 */
#include <gtest/gtest.h>

#include "SampleObject.h"
#include "TestTypes.h"

using Orvan::Persistency::Defaults;

namespace {

TEST(ObjectSaved, PopOnTheParentRestoresTheChild) {
  SampleTree t;
  t.root.push();
  t.a1->T = Value(500.0, "K");
  t.root.T = Value(250.0, "K");
  t.root.pop();
  EXPECT_DOUBLE_EQ(t.a1->T.toDouble(), 300.0);
  EXPECT_DOUBLE_EQ(t.root.T.toDouble(), 300.0);
  EXPECT_EQ(t.a1->T.getUnit(), Value(1.0, "K").getUnit());  // the unit stays
  // Nothing left: a second pop changes nothing.
  t.a1->T = Value(500.0, "K");
  t.root.pop();
  EXPECT_DOUBLE_EQ(t.a1->T.toDouble(), 500.0);
}

TEST(ObjectSaved, PushesNestAndPopUndoesTheLatest) {
  SampleTree t;
  t.root.push();
  t.b->P = Value(2e5, "Pa");
  t.root.push();
  t.b->P = Value(3e5, "Pa");
  EXPECT_EQ(t.b->savedStates(), 2u);
  t.root.pop();
  EXPECT_DOUBLE_EQ(t.b->P.toDouble(), 2e5);
  t.root.pop();
  EXPECT_DOUBLE_EQ(t.b->P.toDouble(), 1e5);
  EXPECT_EQ(t.b->savedStates(), 0u);
}

TEST(ObjectSaved, QuantityRegisteredAfterThePushPopsToZero) {
  Sample s(Defaults("S"), 0, nullptr, nullptr, nullptr);
  s.push();
  Quantity late("late", "added later", 7.0, "K", nullptr);
  // The state saved above has no entry for this quantity, so pop sets it to 0 instead of leaving
  // 7.
  s.addVariable(late);
  s.pop();
  EXPECT_EQ(late.toDouble(), 0.0);
}

TEST(ObjectSaved, ClearEmptiesEveryStackOfTheSubtree) {
  SampleTree t;
  t.root.push();
  t.root.push();
  // A and A1 now hold three states, the root and B two, so clear has to empty stacks of unequal
  // depth.
  t.a->push();
  t.root.clear();
  for (const Object* o : {static_cast<const Object*>(&t.root), static_cast<const Object*>(t.a),
                          static_cast<const Object*>(t.a1), static_cast<const Object*>(t.b)})
    EXPECT_EQ(o->savedStates(), 0u);
  t.a->T = Value(1.0, "K");
  t.root.pop();
  EXPECT_DOUBLE_EQ(t.a->T.toDouble(), 1.0);
}

TEST(ObjectSaved, PopClearsDerivatives) {
  Sample s(Defaults("S"), 0, nullptr, nullptr, nullptr);
  s.push();
  s.pop();
  EXPECT_DOUBLE_EQ(s.T.toDouble(), 300.0);
  EXPECT_EQ(s.T.value().der(0), 0.0);
}

TEST(ObjectSaved, AChildThatIsNotAnObjectStopsTheWalk) {
  registerNodeType();
  SampleTree t;
  t.root.addChild("Node", Defaults("N"));
  EXPECT_NE(errorOf([&] { t.root.push(); }).find("Dynamic cast error"), std::string::npos);
}

}  // namespace

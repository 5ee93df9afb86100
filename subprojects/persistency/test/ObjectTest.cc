/*
 * Checks the life of an Object's registrations and values: what a new object holds, what copying
 * and assigning carry over, and how a failed my_cast reports itself. Registrations point at
 * members, so a copy must register its own, while an assignment keeps those of the target and
 * moves quantity values across by tag. Several tests repeat an operation through a base class
 * reference, because the result must not depend on the static type.
 */
#include <gtest/gtest.h>

#include <string>

#include "SampleObject.h"
#include "TestTypes.h"
#include "orvan/persistency/MyCast.h"

using Orvan::Persistency::Defaults;

namespace {

TEST(Object, NewObjectHasTypeObjectAndItsRegistrations) {
  Object o(Defaults("O", "plain"), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(o.type(), "Object");
  EXPECT_EQ(o.quantities().size(), 0u);
  EXPECT_EQ(o.savedStates(), 0u);
  Sample s(Defaults("S"), 0, nullptr, nullptr, nullptr);
  // Only n counts here; the integer vector v is registered as a separate kind.
  EXPECT_EQ(s.elements<Integer>().size(), 1u);
  EXPECT_EQ(s.elements<Quantity>().size(), 5u);  // T, P, y[0..2]
  EXPECT_EQ(s.T.parent(), &s);
  EXPECT_EQ(s.T.fullTag(), "S:T");
}

TEST(Object, QuantitiesAreVisitedInTagOrder) {
  Sample s(Defaults("S"), 0, nullptr, nullptr, nullptr);
  std::string tags;
  for (const Quantity& q : static_cast<const Sample&>(s).quantities()) tags += q.tag() + " ";
  EXPECT_EQ(tags, "P T y[0] y[1] y[2] ");
  // The non-constant range hands out the members themselves, so the flag set here shows up in s.T.
  for (Quantity& q : s.quantities()) q.setInput();
  EXPECT_TRUE(s.T.input());
  EXPECT_EQ(s.quantities().size(), 5u);
}

TEST(Object, CopyStartsWithoutRegistrationsAndKeepsTheType) {
  Sample s(Defaults("S"), 0, nullptr, nullptr, nullptr);
  Object plain(static_cast<const Object&>(s));
  // Only the Object part is copied, yet the type text still says Sample, because it is data taken
  // from the source. The registrations are left out, as they would point into s.
  EXPECT_EQ(plain.type(), "Sample");
  EXPECT_TRUE(plain.elements<Quantity>().empty());
  EXPECT_TRUE(plain.elements<Integer>().empty());
  // The derived copy registers its own members, pointing into the copy.
  Sample copy(s);
  EXPECT_EQ(&copy.element<Quantity>("T"), &copy.T);
  EXPECT_EQ(&copy.element<Quantity>("y[1]"), &copy.y[1]);
  EXPECT_EQ(copy.y[1].parent(), &copy);
  EXPECT_EQ(copy.T.parent(), &copy);
}

TEST(Object, AssignmentCopiesQuantityValuesByTagOnly) {
  Sample a(Defaults("A"), 0, nullptr, nullptr, nullptr);
  Sample b(Defaults("B"), 0, nullptr, nullptr, nullptr);
  b.T = Value(400.0, "K");
  b.x.value[0] = 0.25;
  b.m.value[5] = -3.0;
  b.n = 9;
  b.s = "other";
  a = b;
  EXPECT_DOUBLE_EQ(a.T.toDouble(), 400.0);
  EXPECT_DOUBLE_EQ(a.x.value[0].toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(a.m.value[5].toDouble(), -3.0);
  EXPECT_EQ(a.n.value, 3);      // integers are not copied
  EXPECT_EQ(a.s.value, "abc");  // nor texts
  EXPECT_EQ(a.T.parent(), &a);
  EXPECT_EQ(a.x.parent(), &a);
  // The registration must still lead to a's own member; one taken over from b would refer to
  // another object.
  EXPECT_EQ(&a.element<Quantity>("T"), &a.T);
  // Through the node interface, as Node's assignment of children does it.
  b.P = Value(2e5, "Pa");
  // Both static types are Node, so P arrives only if the assignment is dispatched to the target's
  // real class.
  static_cast<Node&>(a) = static_cast<const Node&>(b);
  EXPECT_DOUBLE_EQ(a.P.toDouble(), 2e5);
}

TEST(Object, CopyVariablesSkipsTagsThatDiffer) {
  Sample a(Defaults("A"), 0, nullptr, nullptr, nullptr);
  Object empty(Defaults("E"), 0, nullptr, nullptr, nullptr);
  // Tried in both directions, so that tags missing on the source and on the target are both met.
  EXPECT_NO_THROW(a.copyVariables(empty));
  EXPECT_NO_THROW(empty.copyVariables(a));
  EXPECT_DOUBLE_EQ(a.T.toDouble(), 300.0);
}

TEST(Object, AssignmentFromAPlainNodeCopiesTheNodePart) {
  registerNodeType();
  Sample a(Defaults("A"), 0, nullptr, nullptr, nullptr);
  Node n = makeRoot("N", "a node");
  static_cast<Node&>(a) = n;
  // The type text is overwritten by the node's, while the C++ object remains a Sample with its
  // quantities unchanged.
  EXPECT_EQ(a.type(), "Node");
  EXPECT_DOUBLE_EQ(a.T.toDouble(), 300.0);
}

TEST(Object, MyCastNamesTheNodeAndTheRequiredType) {
  registerNodeType();
  SampleTree t;
  Node* plain = t.root.addChild("Node", Defaults("N"));
  EXPECT_EQ(my_cast<Object*>(t.a, "f"), t.a);
  const std::string message = errorOf([&] { my_cast<Object*>(plain, "void caller()"); });
  // P6Object is the Itanium C++ ABI's name for Object*: P for pointer, then the length 6 and the
  // class name. The expected text therefore depends on the platform's ABI.
  EXPECT_NE(message.find("Dynamic cast error: Unsupported conversion of model N of type: Node "
                         "to type: P6Object"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("caller"), std::string::npos);
  // A null pointer must end in the same kind of error, although there is no node whose tag and
  // type could be named.
  EXPECT_NE(errorOf([&] { my_cast<Object*>(nullptr, "f"); }).find("Dynamic cast error"),
            std::string::npos);
}

}  // namespace

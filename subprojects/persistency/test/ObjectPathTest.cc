/*
 * Checks access to variables and child objects by text path: child tags joined by ':', then '.',
 * then a variable tag with optional square brackets. The path tests share a tree of Sample
 * objects, one with an index in its tag, and one plain Node. Reads go through const references and
 * writes through the non-constant forms, which treat component paths differently. The later tests
 * look at how variables are registered under their tags and what counts as integer text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SampleObject.h"
#include "TestTypes.h"

using Orvan::Persistency::Defaults;

namespace {

// Gives each object its own temperature, so that a value tells which object a path reached: 300 at
// the root, 310 in A, 320 in A1 and 330 in col[1]. GoogleTest builds a new fixture for each test,
// so writes made by one test do not reach the next.
class ObjectPaths : public ::testing::Test {
protected:
  void SetUp() override {
    registerNodeType();
    t.a->T = Value(310.0, "K");
    t.a1->T = Value(320.0, "K");
    t.a->x.value[2] = 0.7;
    col = dynamic_cast<Sample*>(t.root.addChild("Sample", Defaults("col[1]")));
    col->T = Value(330.0, "K");
    t.root.addChild("Node", Defaults("N"));
  }
  SampleTree t;
  Sample* col = nullptr;
};

// Reads of Object::Q by path on the tree R(A(A1), B, col[1], N).
TEST_F(ObjectPaths, QuantityPathTable) {
  struct Case {
    const char* path;
    double si;
  };
  // The matrix has two rows and is stored by columns, so [row][column] is element column * 2 +
  // row. The elements used here hold 10 plus that position: m[1][2] is element 5 and reads 15,
  // m[0][1] is element 2 and reads 12. A third index is ignored. Bracket text that is empty or
  // names a component reads as zero, and signs are accepted, so x[+1] is x[1].
  const Case cases[] = {
      {"T", 300.0},
      {"A.T", 310.0},
      {"A:A1.T", 320.0},
      {"col[1].T", 330.0},
      {"x[0]", 0.1},
      {"x[1]", 0.2},
      {"A.x[2]", 0.7},
      {"y[2]", 0.5},
      {"m[1][2]", 15.0},
      {"m[1,2]", 15.0},
      {"m[1][2][3]", 15.0},
      {"m[0][1]", 12.0},
      {"x[CO2]", 0.0},
      {"x[1,CO2]", 0.0},
      {"x[]", 0.0},
      {"x[+1]", 0.2},
      {"m[1][-0]", 11.0},
      // An indexed object on the way: the brackets of the last component are the element's.
      {"col[1].m[1][2]", 15.0},
      {"col[1].m[1,2]", 15.0},
      {"col[1].x[1]", 0.2},
      {"col[1].y[2]", 0.5},
  };
  // The const reference selects the reading form of Q; the non-constant form refuses component
  // paths such as x[CO2].
  const Object& root = t.root;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_NEAR(root.Q(c.path).toDouble(), c.si, 1e-12);
  }
}

// Elements behind an indexed object are written through the same paths they are read by.
TEST_F(ObjectPaths, ElementsBehindAnIndexedObjectAreWritable) {
  t.root.Q("col[1].m[0][1]") = Value(42.0);
  t.root.Q("col[1].y[1]") = Value(0.25);
  t.root.I("col[1].v[1]") = 9;
  // Row 0, column 1 of two rows is element 1 * 2 + 0 = 2.
  EXPECT_EQ(col->m.value[2].toDouble(), 42.0);
  EXPECT_EQ(col->y[1].toDouble(), 0.25);
  EXPECT_EQ(col->v.value[1], 9);
  EXPECT_EQ(t.root.S("col[1].sv[0]"), "t");
}

// The row needs a check of its own: m[2][0] would be element 0 * 2 + 2 = 2, which exists but
// belongs to row 0, column 1. The column needs none, since m[0][3] gives element 6 of 6 and fails
// in the vector. A negative index gets the same message as one that is too large.
TEST_F(ObjectPaths, FailingPathTable) {
  struct Case {
    const char* path;
    const char* message;
  };
  // Index texts that are not numbers are refused instead of reading element 0.
  const Case cases[] = {
      {"x]1[", "incorrect square bracket syntax: wrong bracket order"},
      {"x[1", "incorrect square bracket syntax: missing closing bracket"},
      {"x[+]", "incorrect square bracket syntax"},
      {"x[-]", "incorrect square bracket syntax"},
      {"x[1-]", "incorrect square bracket syntax"},
      {"m[a,1]", "incorrect square bracket syntax"},
      {"m[1,+]", "incorrect square bracket syntax"},
      {"x[99999999999]", "incorrect square bracket syntax"},
      {"x[3]", "index is outside range: index larger than vector size"},
      {"x[-1]", "index is outside range: index larger than vector size"},
      {"m[2][0]", "row index is outside range: index larger than number of rows"},
      {"m[0][3]", "index is outside range: index larger than vector size"},
      {"nope", "non-existant tag nope"},
      {"A.nope", "non-existant tag nope"},
      {"C.T", "non-existant tag C"},
      {"N.T", "Node is not an Object"},
  };
  const Object& root = t.root;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string message = errorOf([&] { root.Q(c.path); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  EXPECT_NE(errorOf([&] { root.Q("x]1["); }).find("Object::Q"), std::string::npos);
}

TEST_F(ObjectPaths, IntegersAndTexts) {
  const Object& root = t.root;
  EXPECT_EQ(root.I("n"), 3);
  EXPECT_EQ(root.I("v[1]"), 7);
  EXPECT_EQ(root.I("A.v[0]"), 7);
  EXPECT_EQ(root.I("v", 1), 7);
  EXPECT_EQ(root.S("s"), "abc");
  EXPECT_EQ(root.S("sv[1]"), "t");
  EXPECT_EQ(root.S("A:A1.s"), "abc");
  // Integers have no component form, so v[] and v[a] are errors, although the matching texts on a
  // quantity vector read as zero.
  for (const char* path : {"v[a]", "v[+]", "v[]"}) {
    const std::string message = errorOf([&] { root.I(path); });
    EXPECT_NE(message.find("incorrect square bracket syntax"), std::string::npos) << path;
    EXPECT_NE(message.find("Object::I"), std::string::npos) << message;
  }
  EXPECT_NE(errorOf([&] { root.S("sv[x]"); }).find("Object::S"), std::string::npos);
  EXPECT_NE(errorOf([&] { root.I("v[2]"); }).find("index is outside range"), std::string::npos);
  EXPECT_NE(errorOf([&] { root.S("sv[1"); }).find("missing closing bracket"), std::string::npos);
}

TEST_F(ObjectPaths, WritesThroughNonConstantForms) {
  t.root.Q("A.x[1]") = Value(0.9);
  EXPECT_DOUBLE_EQ(t.a->x.value[1].toDouble(), 0.9);
  t.root.Q("m", 0, 2) = Value(-1.0);
  // Row 0, column 2 is element 2 * 2 + 0 = 4.
  EXPECT_DOUBLE_EQ(t.root.m.value[4].toDouble(), -1.0);
  t.root.I("A:A1.n") = 8;
  EXPECT_EQ(t.a1->n.value, 8);
  t.root.S("sv", 0) = "changed";
  EXPECT_EQ(t.root.sv.value[0], "changed");
}

TEST_F(ObjectPaths, ComponentElementsOfAPlainObjectCannotBeWritten) {
  // The shared zero answers reads; a write would change it for every later reader.
  EXPECT_NE(errorOf([&] { t.root.Q("x[CO2]") = Value(1.0); }).find("cannot be written"),
            std::string::npos);
  // Asking for the writable reference already fails; no assignment is needed.
  EXPECT_NE(errorOf([&] { t.root.Q("x", 1, "CO2"); }).find("cannot be written"), std::string::npos);
  const Object& root = t.root;
  EXPECT_EQ(root.Q("x[CO2]").toDouble(), 0.0);
  // Comparing addresses shows that both calls return the same zero object, not two equal ones.
  EXPECT_EQ(&root.Q("x[CO2]"), &root.Q("z", "N2"));
}

TEST_F(ObjectPaths, AtWithIndexAndElement) {
  // Tag and index together find the child whose tag is "col[1]".
  EXPECT_EQ(&t.root.at("col", 1), col);
  EXPECT_EQ(&t.root.at("A:A1"), t.a1);
  EXPECT_EQ(&t.root.element<Quantity>("A.T"), &t.a->T);
  EXPECT_EQ(&t.root.element<QuantityMatrix>("m"), &t.root.m);
  // T exists as a quantity, but the lookup searches only the requested kind.
  EXPECT_NE(errorOf([&] { t.root.element<Integer>("T"); }).find("non-existant tag T"),
            std::string::npos);
}

TEST(Object, VectorOfQuantitiesIsReachedThroughItsElementTags) {
  Sample s(Defaults("S"), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(s.y.size(), 3u);
  EXPECT_EQ(s.y[2].tag(), "y[2]");
  EXPECT_EQ(s.y[2].description(), "fraction of item 2");
  EXPECT_EQ(s.y[2].parent(), &s);
  EXPECT_EQ(&static_cast<const Object&>(s).Q("y", 2), &s.y[2]);
  // Only the elements are registered, each as a quantity with its own tag, so the bare name finds
  // nothing.
  EXPECT_FALSE(s.existsQ("y"));
  EXPECT_TRUE(s.existsQ("y[0]"));
  // Unlike y, x is one registered vector, so a bad index is caught by the vector's own bounds
  // check.
  EXPECT_NE(errorOf([&] { s.Q("x", 3); }).find("TypeVector::at"), std::string::npos);
}

TEST(Object, RegisteringATagTwiceRebindsIt) {
  Sample s(Defaults("S"), 0, nullptr, nullptr, nullptr);
  Quantity other("T", "other temperature", 5.0, "K", nullptr);
  s.addVariable(other);
  EXPECT_EQ(&s.element<Quantity>("T"), &other);
  // The variable was built without a parent; addVariable sets it.
  EXPECT_EQ(other.parent(), &s);
  // Separate kinds: one tag may name an integer and a quantity at once.
  Integer t("T", "an integer", 1, nullptr);
  s.addVariable(t);
  EXPECT_EQ(s.I("T"), 1);
  // The quantity map still leads to the second T with 5.0; the integer of the same tag did not
  // displace it.
  EXPECT_DOUBLE_EQ(static_cast<const Object&>(s).Q("T").toDouble(), 5.0);
}

TEST(Object, AddVectorVariableRefusesToGrowARegisteredVector) {
  Sample s(Defaults("S"), 0, nullptr, nullptr, nullptr);
  // Registration keeps pointers to the elements, so this address must hold through both calls
  // below, including the one that fails.
  const Quantity* first = &s.y[0];
  // Exactly n elements: registered again, nothing moves.
  s.addVectorVariable(s.y, "y", "fraction", 3, Value(0.0));
  EXPECT_EQ(&s.y[0], first);
  EXPECT_DOUBLE_EQ(s.y[0].toDouble(), 0.5);
  // Any other size would reallocate the registered elements.
  EXPECT_NE(errorOf([&] {
              s.addVectorVariable(s.y, "y", "fraction", 5, Value(0.0));
            }).find("already holds 3 elements"),
            std::string::npos);
  EXPECT_EQ(&s.y[0], first);
  EXPECT_EQ(&static_cast<const Object&>(s).Q("y[0]"), first);
  std::vector<Integer> ints;
  // An empty vector may still be sized: it is filled with two integers of value 4, tagged k[0] and
  // k[1].
  s.addVectorVariable(ints, "k", "counter", 2, 4);
  EXPECT_EQ(s.I("k[1]"), 4);
  EXPECT_EQ(s.I("k", 1), 4);
  std::vector<String> texts;
  s.addVectorVariable(texts, "w", "word", 1, "hello");
  EXPECT_EQ(s.S("w[0]"), "hello");
  EXPECT_EQ(texts[0].description(), "word of item 0");
}

// The check accepts a lone "+", which is not a number. This fits the path tables above, where x[+]
// is a bracket error while x[CO2] is read as a component.
TEST(Object, IsInteger) {
  EXPECT_TRUE(is_integer("12"));
  EXPECT_TRUE(is_integer("+"));
  EXPECT_TRUE(is_integer("-3"));
  EXPECT_FALSE(is_integer(""));
  EXPECT_FALSE(is_integer("CO2"));
  EXPECT_FALSE(is_integer("1.0"));
}

}  // namespace

/*
 * Checks the JSON text that printJson writes for an object and the two ways of comparing objects,
 * operator== and compareParameters. The JSON tests capture the stream as a string through a small
 * helper, so commas, line ends and indentation are compared literally. The comparison tests build
 * separate objects from equal defaults, change one side and ask both comparisons, which differ in
 * whether quantity values count.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "SampleObject.h"
#include "TestTypes.h"

using Orvan::Persistency::Defaults;

namespace {

std::string json(const Object& o, int level) {
  std::ostringstream out;
  o.printJson(out, level);
  return out.str();
}

TEST(ObjectJson, EmptyObjectPrintsSixLines) {
  Object o(Defaults("O"), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(json(o, 0),
            "{\n"
            "  \"fullTag\": \"O\",\n"
            "  \"type\": \"Object\",\n"
            "  \"id\": 0,\n"
            "  \"parent\": 0\n"
            "}");
  // Level 1 indents the members by four spaces and the closing brace by two, while the opening
  // brace stays unindented so that it can follow a key on the same line.
  EXPECT_EQ(json(o, 1),
            "{\n"
            "    \"fullTag\": \"O\",\n"
            "    \"type\": \"Object\",\n"
            "    \"id\": 0,\n"
            "    \"parent\": 0\n"
            "  }");
}

TEST(ObjectJson, IntegerBlockQuotesTheNumbers) {
  Object o(Defaults("O"), 0, nullptr, nullptr, nullptr);
  Integer a("a", "first", 1, nullptr), b("b", "second", 2, nullptr);
  // Registered as b then a but expected as a then b: the block follows tag order, not the order of
  // registration.
  o.addVariable(b);
  o.addVariable(a);
  EXPECT_EQ(json(o, 0),
            "{\n"
            "  \"fullTag\": \"O\",\n"
            "  \"type\": \"Object\",\n"
            "  \"id\": 0,\n"
            "  \"parent\": 0,\n"
            "  \"I\": {\n"
            "    \"a\": \"1\",\n"
            "    \"b\": \"2\"\n"
            "  }\n"
            "}");
}

TEST(ObjectJson, MatrixBlockClosesOnTheEntryLineAndChildrenNest) {
  Object o(Defaults("O"), 0, nullptr, nullptr, nullptr);
  QuantityMatrix m("m", "matrix", std::pair<int, int>(1, 1), Value(0.0), nullptr);
  String s("s", "text", "hi", nullptr);
  o.addVariable(m);
  o.addVariable(s);
  // The matrix's own print supplies the expected value, so only the layout around it is fixed
  // here.
  std::ostringstream value;
  m.print(value);
  const std::string text = json(o, 0);
  EXPECT_NE(text.find("  \"QM\": {\n    \"m\": " + value.str() +
                      "},\n  \"S\": {\n    \"s\": "
                      "\"hi\"\n  }\n}"),
            std::string::npos)
      << text;
  registerNodeType();
  o.addChild("Node", Defaults("C"));
  const std::string nested = json(o, 0);
  EXPECT_NE(nested.find("  \"children\": {\n    \"C\": {\n"), std::string::npos) << nested;
  EXPECT_EQ(nested.substr(nested.size() - 6), "\n  }\n}");
}

TEST(ObjectJson, EveryBlockOfTheSampleInOrder) {
  Sample s(Defaults("S"), 0, nullptr, nullptr, nullptr);
  const std::string text = json(s, 0);
  // Each search starts at the previous hit, so a block printed out of order is not found. The ":
  // {" in the pattern keeps the key "S" from matching the fullTag value "S".
  std::size_t at = 0;
  for (const char* key : {"\"I\"", "\"IV\"", "\"Q\"", "\"QV\"", "\"QM\"", "\"S\"", "\"SV\""}) {
    const std::size_t next = text.find(std::string("  ") + key + ": {", at);
    ASSERT_NE(next, std::string::npos) << key << "\n" << text;
    at = next;
  }
  EXPECT_NE(text.find("\"v\": [7, 7]"), std::string::npos) << text;
  EXPECT_NE(text.find("\"sv\": [\"t\", \"t\"]"), std::string::npos) << text;
}

TEST(ObjectCompare, QuantityValuesCountForEqualityButNotForParameters) {
  Sample a(Defaults("S", "d"), 0, nullptr, nullptr, nullptr);
  Sample b(Defaults("S", "d"), 0, nullptr, nullptr, nullptr);
  EXPECT_TRUE(a == b);
  // 301 K against 300 K is a difference for operator== only.
  b.T = Value(301.0, "K");
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a.compareParameters(b));
  b.n = 4;
  EXPECT_FALSE(a.compareParameters(b));
}

TEST(ObjectCompare, ChildThatIsANodeOnOneSideAndAnObjectOnTheOther) {
  registerNodeType();
  registerSampleType();
  Sample a(Defaults("S"), 0, nullptr, nullptr, nullptr);
  Sample b(Defaults("S"), 0, nullptr, nullptr, nullptr);
  a.addChild("Node", Defaults("C"));
  b.addChild("Sample", Defaults("C"));
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a.compareParameters(b));
  Sample c(Defaults("S"), 0, nullptr, nullptr, nullptr);
  // Here both sides hold a plain Node under C, so the comparison must cope with children that are
  // not an Object.
  c.addChild("Node", Defaults("C"));
  EXPECT_TRUE(a == c);
}

TEST(ObjectCompare, SubtreesAreComparedRecursively) {
  SampleTree x, y;
  EXPECT_TRUE(x.root == y.root);
  y.a1->x.value[0] = 0.9;
  EXPECT_FALSE(x.root == y.root);
  EXPECT_TRUE(x.root.compareParameters(y.root));
  y.a1->s = "changed";
  EXPECT_FALSE(x.root.compareParameters(y.root));
}

TEST(ObjectJsonDeathTest, NegativeLevelIsAProgrammingError) {
  Object o(Defaults("O"), 0, nullptr, nullptr, nullptr);
  std::ostringstream out;
  // The statement runs in a child process, so the test program itself survives the abort.
  EXPECT_DEATH(o.printJson(out, -1), "level >= 0");
}

}  // namespace

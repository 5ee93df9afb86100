/*
 * Checks the JSON text that CaseDescriptor writes and reads, and its equality. The json() tests
 * compare exact text or parse it again; the set() tests cover what is taken over, converted,
 * skipped or refused. Refusals go through failureOf, which turns the exception into its message so
 * that a table can compare it. Two rules recur: an option or quantity already present keeps its
 * value, and a refused text leaves the descriptor untouched.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "orvan/user/CaseDescriptor.h"
#include "orvan/utility/Error.h"

using Orvan::User::CaseDescriptor;

namespace {
// Reads with the JSON library's default settings and not through set(), so json() is judged by a
// parser of its own. A failed parse is recorded with the text and the parser's errors, and the
// test goes on with whatever root holds.
Json::Value parse(const std::string& text) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << text << "\n"
                                                                                     << errors;
  return root;
}

// The message of the ErrorJson that set() throws, empty when it throws nothing.
std::string failureOf(CaseDescriptor& d, const std::string& text) {
  // Only ErrorJson is caught: a bare Json::Exception leaking out of set() would escape from here
  // and fail the test.
  try {
    d.set(text);
  } catch (const ErrorJson& e) {
    return e.message();
  }
  return "";
}
}  // namespace

// Pins the exact layout, with the space inside each outer brace and with empty sections written as
// {} and not left out.
TEST(CaseDescriptorJson, LayoutOfAnEmptyDescriptor) {
  EXPECT_EQ(CaseDescriptor("T", "t", "d").json(),
            "{ \"type\":\"T\",\"tag\":\"t\",\"description\":\"d\",\"stringOptions\":{},"
            "\"integerOptions\":{},\"quantities\":{} }");
}

TEST(CaseDescriptorJson, EntriesInNameOrder) {
  CaseDescriptor d("Test2<Membrane22Rtsc>", "case", "two stages");
  d.addQuantity("GM.A", 20);
  d.addQuantity("FEED.T", 333.15);
  // The second argument's type chooses the section: texts go to stringOptions, integers to
  // integerOptions. The names are given out of order here, and json() lists them sorted because it
  // walks maps.
  d("zeta", "last")("alpha", "first")("n", -3)("m", 12);
  EXPECT_EQ(d.json(),
            "{ \"type\":\"Test2<Membrane22Rtsc>\",\"tag\":\"case\",\"description\":\"two stages\","
            "\"stringOptions\":{\"alpha\":\"first\",\"zeta\":\"last\"},"
            "\"integerOptions\":{\"m\":12,\"n\":-3},"
            "\"quantities\":{\"FEED.T\":333.15,\"GM.A\":20} }");
}

TEST(CaseDescriptorJson, WrittenTextReadsBackEqual) {
  CaseDescriptor d("T", "tag \"quoted\"", "line\nbreak \\ and tab\t");
  // Written without escaping, this value would end its string early and add a member "injected" to
  // stringOptions; the size of 1 checked below rules that out.
  d("option\"name", "value\",\"injected\":\"1")("count", 7);
  d.addQuantity("GM.A", 1234567);  // more than six significant digits survive
  // The sum is 0.30000000000000004 as a double, so rounding to fewer digits, such as 0.3, would
  // break the exact comparison at the end.
  d.addQuantity("x", 0.1 + 0.2);
  d.addQuantity("tiny", 1e-300);
  const std::string text = d.json();
  const Json::Value root = parse(text);
  EXPECT_EQ(root["stringOptions"].size(), 1u);
  EXPECT_EQ(root["tag"].asString(), "tag \"quoted\"");
  CaseDescriptor back(text);
  EXPECT_TRUE(back == d) << text << "\n" << back.json();
  EXPECT_EQ(back.msq().at("GM.A"), 1234567);
  EXPECT_EQ(back.msq().at("x"), 0.1 + 0.2);
}

// Such quantities are written but do not survive a round trip: set() would read each null through
// asDouble, which gives 0.
TEST(CaseDescriptorJson, NonFiniteQuantitiesAreNull) {
  CaseDescriptor d("T", "t", "d");
  d.addQuantity("a", std::numeric_limits<double>::infinity());
  d.addQuantity("b", std::nan(""));
  d.addQuantity("c", -std::numeric_limits<double>::infinity());
  const std::string text = d.json();
  EXPECT_NE(text.find("\"quantities\":{\"a\":null,\"b\":null,\"c\":null}"), std::string::npos)
      << text;
  EXPECT_TRUE(parse(text).isObject());
}

TEST(CaseDescriptorSet, EmptyTextChangesNothingAndSaysNothing) {
  testing::internal::CaptureStderr();
  CaseDescriptor d("");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(d.type(), "");
  EXPECT_EQ(d.tag(), "");
  EXPECT_EQ(d.description(), "");
  EXPECT_EQ(d.size(), 0);
  EXPECT_TRUE(d.msq().empty());
  CaseDescriptor e("T", "t", "d");
  // Unlike the empty text, which returns at once, "{}" is parsed and goes through the whole
  // update; with each member absent, type, tag and description keep their values.
  e.set("{}");
  EXPECT_TRUE(e == CaseDescriptor("T", "t", "d"));
}

// "other" is skipped although it is an array with elements, because set() looks up only the
// members it knows and refuses such arrays only in its three sections.
TEST(CaseDescriptorSet, ReadsEveryPart) {
  CaseDescriptor d(R"({"type":"T","tag":"x","description":"y","stringOptions":{"s":"v"},)"
                   R"("integerOptions":{"n":4},"quantities":{"A.B":2.5},"other":[1,2]})");
  EXPECT_EQ(d.type(), "T");
  EXPECT_EQ(d.tag(), "x");
  EXPECT_EQ(d.description(), "y");
  EXPECT_EQ(d.ss("s"), "v");
  EXPECT_EQ(d.si("n"), 4);
  EXPECT_EQ(d.msq().at("A.B"), 2.5);
}

TEST(CaseDescriptorSet, TextsReplaceOptionsAndQuantitiesKeepTheFirstValue) {
  CaseDescriptor d("T", "t", "d");
  d.set(R"({"tag":"A","integerOptions":{"n":1},"stringOptions":{"s":"one"},"quantities":{"q":1}})");
  // The second text offers n as 2, s as "two" and q as 2, but those names already exist and keep
  // 1, "one" and 1. Only the new name m gets in, while the tag is replaced outright.
  d.set(
      R"({"tag":"B","integerOptions":{"n":2,"m":5},"stringOptions":{"s":"two"},"quantities":{"q":2}})");
  EXPECT_EQ(d.tag(), "B");
  EXPECT_EQ(d.type(), "T");         // absent: kept
  EXPECT_EQ(d.description(), "d");  // absent: kept
  EXPECT_EQ(d.si("n"), 1);
  EXPECT_EQ(d.si("m"), 5);
  EXPECT_EQ(d.ss("s"), "one");
  EXPECT_EQ(d.msq().at("q"), 1);
}

TEST(CaseDescriptorSet, ConversionsOfTheReader) {
  struct Case {
    const char* json;
    const char* tag;
    int n;
    const char* s;
    double q;
  };
  // Numbers are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. A boolean becomes "true" as
  // text and 1 as an integer, and null becomes an empty text.
  const Case cases[] = {
      {R"({"tag":5,"integerOptions":{"n":2.9}})", "5", 2, "", 0},
      {R"({"tag":"t","integerOptions":{"n":-2.9}})", "t", -2, "", 0},
      {R"({"tag":true,"integerOptions":{"n":true}})", "true", 1, "", 0},
      {R"({"tag":null,"stringOptions":{"s":12}})", "", -1, "12", 0},
      {R"({"tag":"","stringOptions":{"s":null},"quantities":{"q":3}})", "", -1, "", 3},
      {R"({"quantities":{"q":-1.5e-3}})", "", -1, "", -1.5e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    CaseDescriptor d(c.json);
    EXPECT_EQ(d.tag(), c.tag);
    // Rows without an "n" expect -1, which is what si() answers for a name that is not there.
    EXPECT_EQ(d.si("n"), c.n);
    EXPECT_EQ(d.ss("s"), c.s);
    // at() throws for a missing key, so sqCheck is asked first and 0.0 stands for an absent
    // quantity.
    EXPECT_EQ(d.sqCheck("q") ? d.msq().at("q") : 0.0, c.q);
  }
}

TEST(CaseDescriptorSet, PlainValueSectionsAddNothing) {
  // The empty array passes because only an array with elements is refused; 3, "x", true and null
  // are not objects and so are skipped.
  for (const char* json : {R"({"stringOptions":3,"integerOptions":"x","quantities":true})",
                           R"({"stringOptions":null,"integerOptions":[],"quantities":{}})"}) {
    SCOPED_TRACE(json);
    CaseDescriptor d("T", "t", "d");
    EXPECT_EQ(failureOf(d, json), "");
    EXPECT_TRUE(d == CaseDescriptor("T", "t", "d"));
  }
}

TEST(CaseDescriptorSet, RefusedTextChangesNothing) {
  struct Case {
    const char* json;
    const char* message;  // part of the error's text
  };
  // The first three texts fail in the reader: no JSON, a missing closing brace, and text after the
  // value. The next two parse but are not objects. The others fail on a member, several of them
  // after the new tag has reached the working copy, which is why set() must not write to the
  // descriptor directly. 3000000000 is refused because it exceeds the largest int, 2147483647.
  const Case cases[] = {
      {"not json", "Failed to parse Case descriptor: "},
      {R"({"tag":"new","integerOptions":{"n":1})", "Failed to parse Case descriptor: "},
      {R"({"tag":"new"} trailing)", "Failed to parse Case descriptor: "},
      {"[1,2]", "Invalid Case descriptor"},
      {"42", "Invalid Case descriptor"},
      {R"({"tag":"new","quantities":[1]})", "Invalid Case descriptor"},
      {R"({"tag":"new","integerOptions":{"n":"three"}})", "Invalid Case descriptor"},
      {R"({"tag":"new","integerOptions":{"n":3000000000}})", "Invalid Case descriptor"},
      {R"({"tag":"new","quantities":{"q":"1.5"}})", "Invalid Case descriptor"},
      {R"({"tag":"new","stringOptions":{"s":{"deep":1}}})", "Invalid Case descriptor"},
      {R"({"tag":["new"]})", "Invalid Case descriptor"},
      {R"({"type":{},"tag":"new"})", "Invalid Case descriptor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    CaseDescriptor d("T", "t", "d");
    // Entries in all three maps let the final comparison notice a lost or changed option or
    // quantity, not just a changed tag.
    d("s", "kept")("k", 1);
    d.addQuantity("p", 1);
    const CaseDescriptor before = d;
    const std::string message = failureOf(d, c.json);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_NE(message.find("Error was thrown by function: Orvan::User::"), std::string::npos)
        << message;
    EXPECT_TRUE(d == before) << d.json();
  }
}

TEST(CaseDescriptorSet, ConstructorFromBadTextThrowsAnError) {
  // EXPECT_THROW accepts derived types, so the ErrorJson from set() satisfies Error. It leaves
  // through the constructor, so no half-filled descriptor is left behind.
  EXPECT_THROW(CaseDescriptor("{"), Error);
}

TEST(CaseDescriptor, AddQuantityKeepsTheFirstValue) {
  CaseDescriptor d("T", "t", "d");
  d.addQuantity("x", 1);
  d.addQuantity("x", 2);
  EXPECT_EQ(d.msq().at("x"), 1);
  EXPECT_TRUE(d.sqCheck("x"));
  // Names are compared exactly, so "X" is not "x".
  EXPECT_FALSE(d.sqCheck("X"));
}

// Each comparison that must fail differs in one place only: a quantity, an extra option, the type,
// the tag or the description.
TEST(CaseDescriptor, Equality) {
  auto make = [](double q) {
    CaseDescriptor d("T", "t", "d");
    d("s", "v")("n", 1);
    d.addQuantity("q", q);
    return d;
  };
  EXPECT_TRUE(make(1) == make(1));
  EXPECT_FALSE(make(1) == make(2));
  // 0.0 and -0.0 are equal as numbers, although json() writes them differently, as "0" and "-0.0".
  EXPECT_TRUE(make(0.0) == make(-0.0));
  // A descriptor holding a NaN is therefore unequal even to its own copy, so equality can't be
  // used to detect changes in it.
  EXPECT_FALSE(make(std::nan("")) == make(std::nan("")));
  CaseDescriptor other = make(1);
  other("extra", 2);
  EXPECT_FALSE(other == make(1));
  EXPECT_FALSE(CaseDescriptor("T", "t", "d") == CaseDescriptor("U", "t", "d"));
  EXPECT_FALSE(CaseDescriptor("T", "t", "d") == CaseDescriptor("T", "u", "d"));
  EXPECT_FALSE(CaseDescriptor("T", "t", "d") == CaseDescriptor("T", "t", "e"));
  CaseDescriptor copy = make(3);
  copy.set(R"({"tag":"changed"})");
  EXPECT_EQ(make(3).tag(), "t");  // copies are deep
}

/*
 * Covers the tagged items of the object tree, from the naming rules in their common base to the
 * integer, string and vector values built on it. An item may point to a parent node, which
 * prefixes its full tag and takes part in equality. Copying, assigning and moving each treat that
 * pointer differently, so the tests check it together with the value. Refused input is checked
 * through errorOf, which hands back the error's text, or "no error" when nothing was thrown.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TestTypes.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/StringVector.h"

namespace {

template <class T>
std::string printed(const T& v) {
  std::ostringstream out;
  v.print(out);
  return out.str();
}

TEST(Item, FullTags) {
  Node root = makeRoot("R");
  Integer withParent("n", "count", 1, &root);
  Integer without("n", "count", 1, nullptr);
  EXPECT_EQ(withParent.fullTag(), "R:n");
  EXPECT_EQ(without.fullTag(), "n");
}

// The constructor refuses a colon in a tag, whereas setTag accepts it; a leading digit is refused
// by setTag too. The error names the function that was called, so callers can tell Item::Item from
// Item::setTag.
TEST(Item, TagRules) {
  EXPECT_NE(errorOf([] { Integer("a:b", "", 0, nullptr); }), "no error");
  EXPECT_EQ(errorOf([] { Integer("a.b", "", 0, nullptr); }),
            "Error was thrown by function: Item::Item\n"
            "Invalid characters error: Field tag contains invalid characters or does not begin "
            "with an alphabetic element: \"a.b\"\n");
  EXPECT_NE(errorOf([] {
              Integer("ok", "Heat duty (kW)", 0, nullptr);
            }).find("Field description contains invalid characters"),
            std::string::npos);
  Integer i("a", "Heat duty, kW", 0, nullptr);
  i.setTag("a:b");  // the lenient rule
  EXPECT_EQ(i.tag(), "a:b");
  EXPECT_EQ(errorOf([&] { i.setTag("1x"); }),
            "Error was thrown by function: Item::setTag\n"
            "Invalid characters error: Field tag contains invalid characters or does not begin "
            "with an alphabetic element: \"1x\"\n");
  // A refused tag must leave the earlier one in place, so the check comes before the assignment.
  EXPECT_EQ(i.tag(), "a:b");
  EXPECT_NE(errorOf([&] { i.setDescription("50%"); }).find("Item::setDescription"),
            std::string::npos);
  EXPECT_EQ(i.description(), "Heat duty, kW");
  i.setWideTag(L"\u00c4pfel");
  // Wide text is stored as UTF-8: U+00C4 becomes the two bytes C3 84, and it is accepted as the
  // first character of a tag.
  EXPECT_EQ(i.tag(), "\xc3\x84pfel");
  i.setWideDescription(L"Stufe 2");
  EXPECT_EQ(i.description(), "Stufe 2");
}

// A zero byte inside a text hides what follows it from the character rules; such a
// tag would be kept whole in memory but stored cut at the zero.
TEST(Item, TextsWithAZeroByteAreRefused) {
  // The explicit lengths keep the bytes after the zero; built from the bare literal, the string
  // would end at "x" and pass the rules.
  const std::string tag("x\0:y", 4), description("d\0%", 3);
  EXPECT_NE(errorOf([&] { Integer(tag, "", 0, nullptr); }).find("Field tag"), std::string::npos);
  EXPECT_NE(errorOf([&] { Integer("x", description, 0, nullptr); }).find("Field description"),
            std::string::npos);
  Integer i("a", "d", 0, nullptr);
  EXPECT_NE(errorOf([&] { i.setTag(tag); }), "no error");
  EXPECT_NE(errorOf([&] { i.setDescription(description); }), "no error");
  EXPECT_EQ(i.tag(), "a");
  EXPECT_EQ(i.description(), "d");
}

// Equality looks at the parent's tag rather than its address, and an item without a parent differs
// from one that has a parent.
TEST(Item, Equality) {
  Node r1 = makeRoot("R");
  Node r2 = makeRoot("R");
  Node s = makeRoot("S");
  Integer a("x", "d", 1, nullptr), b("x", "d", 2, nullptr);
  EXPECT_TRUE(a == b);  // values are not compared
  Integer c("x", "d", 1, &r1), d("x", "d", 1, &r2), e("x", "d", 1, &s);
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(c == d);  // different parents with the same tag
  EXPECT_FALSE(c == e);
  String t("x", "d", "", nullptr);
  EXPECT_TRUE(a != t);  // types differ
}

// A copy starts detached because it has no place in the tree, while an assigned item stays where
// it is and takes over the other's tag.
TEST(Item, CopiesHaveNoParentAssignmentKeepsIt) {
  Node r = makeRoot("R");
  Integer a("a", "", 1, &r);
  Integer copy(a);
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(copy.value, 1);
  Integer b("b", "", 2, nullptr);
  a = b;
  EXPECT_EQ(a.tag(), "b");
  EXPECT_EQ(a.parent(), &r);
}

TEST(Variables, IntegerAndString) {
  Integer i("n", "", 5, nullptr);
  i = 7;
  i.increment(3);
  i.decrement(1);
  // Assignment replaces the initial 5, then 7 + 3 - 1 gives 9.
  EXPECT_EQ(i.value, 9);
  EXPECT_EQ(printed(i), "9");
  EXPECT_EQ(i.type(), "Integer");
  String s("s", "", "", nullptr);
  s = "x \"y\"";
  EXPECT_EQ(printed(s), "x \"y\"");
  EXPECT_EQ(s.type(), "String");
}

// Elements of a StringVector are printed in quotes, unlike a lone String, which prints its text as
// it is.
TEST(Variables, VectorPrintsAndTypes) {
  IntegerVector iv("iv", "", 3, 7, nullptr);
  EXPECT_EQ(printed(iv), "[7, 7, 7]");
  EXPECT_EQ(printed(IntegerVector("e", "", 0, 1, nullptr)), "[]");
  StringVector sv("sv", "", 2, "a", nullptr);
  sv.value[1] = "b";
  EXPECT_EQ(printed(sv), "[\"a\", \"b\"]");
  EXPECT_EQ(printed(StringVector("e", "", 0, "", nullptr)), "[]");
  EXPECT_EQ(iv.type(), "IntegerVector");
  EXPECT_EQ(sv.type(), "StringVector");
}

// Growing keeps the existing elements and does not reuse the constructor's fill value: the new
// places hold 0, not 7.
TEST(Variables, ResizeFillsWithZerosAndEmptyTexts) {
  IntegerVector iv("iv", "", 1, 7, nullptr);
  iv.resize(3);
  EXPECT_EQ(iv.value, (std::vector<int>{7, 0, 0}));
  iv.resize(1);
  EXPECT_EQ(iv.value, (std::vector<int>{7}));
  StringVector sv("sv", "", 1, "a", nullptr);
  sv.resize(2);
  EXPECT_EQ(sv.value, (std::vector<std::string>{"a", ""}));
}

TEST(Variables, NegativeSizesRaiseAnError) {
  EXPECT_EQ(errorOf([] { IntegerVector("iv", "", -1, 0, nullptr); }),
            "Error was thrown by function: TypeVector::TypeVector\n"
            "Generic Run-Time error: cannot create a vector of negative size -1\n");
  EXPECT_NE(errorOf([] { StringVector("sv", "", -5, "", nullptr); }), "no error");
}

TEST(Variables, VectorIndexing) {
  IntegerVector iv("iv", "", 2, 4, nullptr);
  EXPECT_EQ(iv.at(1), 4);
  // With two elements the valid indexes are 0 and 1; -1 raises the same "larger than vector size"
  // error as 2 and 100.
  for (int i : {-1, 2, 100})
    EXPECT_EQ(errorOf([&] { iv.at(i); }),
              "Error was thrown by function: TypeVector::at\n"
              "Generic Run-Time error: index is outside range: index larger than vector size\n")
        << i;
}

// Unlike a copy, a move carries the parent along, and move assignment replaces the target's parent
// as well. The source must end with a null parent and no elements, both after construction and
// after assignment.
TEST(Variables, MoveLeavesTheSourceEmptyAndWithoutParent) {
  Node r = makeRoot("R");
  IntegerVector a("a", "", 3, 1, &r);
  IntegerVector b(std::move(a));
  EXPECT_EQ(b.parent(), &r);
  EXPECT_EQ(b.value.size(), 3u);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_TRUE(a.value.empty());
  IntegerVector c("c", "", 1, 0, nullptr);
  c = std::move(b);
  EXPECT_EQ(c.tag(), "a");
  EXPECT_EQ(c.parent(), &r);
  EXPECT_EQ(c.value.size(), 3u);
  EXPECT_EQ(b.parent(), nullptr);
  EXPECT_TRUE(b.value.empty());
}

}  // namespace

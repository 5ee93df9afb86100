/*
 * Checks text helpers, largely by table: which names are valid, how malformed UTF-8 is reported,
 * and how blanks, brackets and substrings are edited. escapeXml returns new text, while
 * escapeFileName, the trim functions and replace change their argument, so their tests work on
 * local variables. The last tests map 0 to 16 to letters and expect an abort outside that range.
 */
#include <gtest/gtest.h>

#include <string>

#include "orvan/utility/TextUtilities.h"

namespace {

// tagStrict differs from tag where the text holds a dot or colon, as in "S1.out". A hex escape
// takes in all hex digits after it, which is why "\xC3\x96" and "2" are separate literals.
struct ValidityCase {
  std::string text;
  bool tag, tagStrict, description;
};

// Expected answers of the three validity rules.
const ValidityCase validityCases[] = {
    {"", true, true, true},
    {"Feed", true, true, true},
    {"GM", true, true, true},
    {"R-101", true, true, true},
    {"Flash[2]", true, true, true},
    {"\xC3\x96"
     "2",
     true, true, true},                    // Ö2
    {"\xC3\x84pfel 2", true, true, true},  // Äpfel 2
    {"x{a_b}<c>, d", true, true, true},
    {"1A", false, false, false},
    {"_x", false, false, false},
    {" a", false, false, false},
    {"a+b", false, false, false},
    {"a\tb", false, false, false},
    {"S1.out", true, false, true},
    {"FEED:Tphase", true, false, true},
    {"Heat duty (kW)", false, false, false},
    {"Heat duty, kW", true, true, true},
    {"a/b", false, false, false},
    {"it's", false, false, false},
    {"a\"b", false, false, false},
    {"5%", false, false, false},
    {"a&b", false, false, false},
    {"\xE2\x82\xAC"
     "uro",
     false, false, false},                   // €uro: U+20AC is no letter
    {"a\xE2\x82\xAC", false, false, false},  // a€: a non-letter of three bytes
    {"\xCE\xB1\xCE\xB2", true, true, true},  // αβ
    {"\xE4\xB8\xAD"
     "1",
     true, true, true},                           // 中1
    {"\xF0\x9F\x98\x80", false, false, false},    // above U+FFFF: not in the table
    {std::string("ab\0+", 4), true, true, true},  // nothing after the first zero is read
};

TEST(TextUtilities, ValidityRules) {
  for (const ValidityCase& c : validityCases) {
    EXPECT_EQ(valid_tag(c.text), c.tag) << c.text;
    EXPECT_EQ(valid_tag_strict(c.text), c.tagStrict) << c.text;
    EXPECT_EQ(valid_description(c.text), c.description) << c.text;
  }
}

struct MalformedCase {
  std::string text;
};

// Cut or ill-formed sequences make a text invalid and are reported on standard error.
TEST(TextUtilities, MalformedUtf8IsInvalidAndReported) {
  const MalformedCase cases[] = {
      {"\xC3"},  // cut by the end of the text
      {"a\xC3"},
      {"\xE2\x82"},  // cut after two of three bytes
      {"\xF0\x9F\x98"},
      {"a\x80"},             // a continuation byte alone
      {"\xC0\xAF"},          // overlong
      {"\xED\xA0\x80"},      // an encoded surrogate
      {"\xF4\x90\x80\x80"},  // above U+10FFFF
      {"a\xFF"},
  };
  for (const MalformedCase& c : cases) {
    // Capturing per row shows that one call writes exactly one report, even where several bytes
    // are bad.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(valid_tag(c.text));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "UtfConverter error: source sequence is illegal or malformed\n");
  }
}

TEST(TextUtilities, AcceptableSets) {
  std::string strict, nonstrict;
  // An int counter can reach 256, where an 8-bit char could not. Matches are added in byte order,
  // which fixes the order of the expected strings. Letters are in neither set, though the validity
  // rules accept them.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (acceptable_strict(c)) strict += c;
    if (acceptable_nonstrict(c)) nonstrict += c;
  }
  EXPECT_EQ(strict, " ,-0123456789<>[]_{}");
  EXPECT_EQ(nonstrict, " ,-.0123456789:<>[]_{}");
}

TEST(TextUtilities, Escapes) {
  EXPECT_EQ(escapeXml("<a href>"), "(a href)");
  EXPECT_EQ(escapeXml("a & \"b\" <<c>>"), "a & \"b\" ((c))");
  // escapeFileName edits in place and so needs a variable; the colon becomes an underscore and the
  // angle brackets round ones.
  std::string name = "S1:out<2>";
  escapeFileName(name);
  EXPECT_EQ(name, "S1_out(2)");
}

struct TrimCase {
  std::string text, left, right, both;
};

TEST(TextUtilities, Trim) {
  const TrimCase cases[] = {
      {"  a b  ", "a b  ", "  a b", "a b"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {"\ta ", "\ta ", "\ta", "\ta"},
      {"a\n ", "a\n ", "a\n", "a\n"},
      {"x", "x", "x", "x"},
  };
  for (const TrimCase& c : cases) {
    // Each function edits its own copy. Only blanks are removed: a tab or line end stays and stops
    // the trimming, so "a\n " loses just its last blank.
    std::string l = c.text, r = c.text, b = c.text;
    ltrim(l);
    rtrim(r);
    trim(b);
    EXPECT_EQ(l, c.left);
    EXPECT_EQ(r, c.right);
    EXPECT_EQ(b, c.both);
  }
}

struct ReplaceCase {
  std::string text, from, to, result;
  bool found;
};

TEST(TextUtilities, ReplaceFirstOccurrence) {
  const ReplaceCase cases[] = {
      {"in1.in", "in", "out", "out1.in", true},
      {"in1.in", "x", "y", "in1.in", false},
      {"abc", "", "X", "Xabc", true},
      {"S1:out", ":out", "", "S1", true},
  };
  for (const ReplaceCase& c : cases) {
    std::string text = c.text;
    // An empty search text matches at the start, so "abc" becomes "Xabc" and counts as found. An
    // empty replacement deletes the match.
    EXPECT_EQ(replace(text, c.from, c.to), c.found);
    EXPECT_EQ(text, c.result);
  }
}

TEST(TextUtilities, Itoalpha) {
  std::string letters;
  for (int i = 0; i <= 16; ++i) letters += itoalpha(i);
  EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQ");
}

TEST(TextUtilitiesDeathTest, ItoalphaOutOfRangeAborts) {
  // The call runs in a child process whose error output must contain "Assertion". This needs
  // assertions compiled in, as assert does nothing under NDEBUG.
  EXPECT_DEATH(itoalpha(17), "Assertion");
  EXPECT_DEATH(itoalpha(-1), "Assertion");
}

}  // namespace

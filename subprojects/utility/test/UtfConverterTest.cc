/*
 * Checks the letter table and its lookup, whole-text conversion between UTF-8 and wide strings,
 * and decoding one character at a time through a moving pointer. Failures are checked down to the
 * full message, in which the offending bytes or code points appear escaped. The wide cases need a
 * 32-bit wchar_t, because one element has to hold values such as 0x110000.
 */
#include <gtest/gtest.h>

#include <string>

#include "orvan/utility/Error.h"
#include "orvan/utility/UnicodeLetterTable.h"
#include "orvan/utility/UtfConverter.h"

namespace {

TEST(UtfConverter, LetterTableShape) {
  // ASSERT rather than EXPECT: with a wrong count the test stops before the loop indexes the
  // table.
  ASSERT_EQ(unicodeLetterRangeCount, 176u);
  std::size_t covered = 0;
  for (std::size_t i = 0; i < unicodeLetterRangeCount; ++i) {
    const UnicodeRange& r = unicodeLetterRanges[i];
    EXPECT_LE(r.first, r.last);
    if (i > 0) {
      // Ranges ascend and never overlap, though one may start right after the other ends.
      EXPECT_LT(unicodeLetterRanges[i - 1].last, r.first);
    }
    // Both ends belong to the range, hence the 1: a range with first equal to last covers one code
    // point.
    covered += r.last - r.first + 1;
  }
  EXPECT_EQ(covered, 35918u);
}

struct LetterCase {
  std::uint32_t codePoint;
  bool letter;
};

TEST(UtfConverter, UnicodeIsAlpha) {
  // Several cases sit on either side of a range's edge: '@' and '[' enclose A to Z, and 0x9FA5 is
  // a letter while 0x9FA6 is not.
  const LetterCase cases[] = {
      {'A', true},     {'Z', true},     {'a', true},     {'z', true},      {'@', false},
      {'[', false},    {'0', false},    {0x00C0, true},  {0x00D7, false},  {0x00D8, true},
      {0x0384, true},  {0x0385, false}, {0x064B, true},  {0x0E50, true},   {0x0E87, true},
      {0x0E88, true},  {0x0E89, false}, {0x20AC, false}, {0x4E2D, true},   {0x9FA5, true},
      {0x9FA6, false}, {0xFFDC, true},  {0xFFDD, false}, {0x1F600, false}, {0, false},
  };
  for (const LetterCase& c : cases)
    EXPECT_EQ(UtfConverter::unicode_isalpha(c.codePoint), c.letter) << std::hex << c.codePoint;
}

TEST(UtfConverter, ResultTexts) {
  EXPECT_EQ(UtfConverter::ConversionResult_tostring(0), "conversion successful");
  EXPECT_EQ(UtfConverter::ConversionResult_tostring(1), "partial character in source, but hit end");
  EXPECT_EQ(UtfConverter::ConversionResult_tostring(2),
            "insufficient room in target for conversion");
  EXPECT_EQ(UtfConverter::ConversionResult_tostring(3), "source sequence is illegal or malformed");
  EXPECT_EQ(UtfConverter::ConversionResult_tostring(4), "unknown error");
  // Codes outside 0 to 3 share one text, negative ones included.
  EXPECT_EQ(UtfConverter::ConversionResult_tostring(-1), "unknown error");
}

struct RoundTripCase {
  std::string utf8;
  std::wstring wide;
};

TEST(UtfConverter, WholeTextRoundTrips) {
  const RoundTripCase cases[] = {
      {"", L""},
      {"a\xC3\xA9", L"a\u00E9"},  // aé: 3 bytes, 2 characters
      {"\xE2\x82\xAC", L"\u20AC"},
      {"\xF0\x9F\x98\x80x", L"\U0001F600x"},
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", L"\uFFFF\U0010FFFF"},  // the ends of the planes
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},     // zeros are characters too
  };
  for (const RoundTripCase& c : cases) {
    EXPECT_EQ(UtfConverter::FromUtf8(c.utf8), c.wide);
    EXPECT_EQ(UtfConverter::ToUtf8(c.wide), c.utf8);
  }
  EXPECT_EQ(UtfConverter::FromUtf8(std::string("a\xC3\xA9")).size(), 2u);
  EXPECT_EQ(UtfConverter::ToUtf8(L"a\u00E9"), "a\xC3\xA9");  // zero-terminated form
  // A null pointer counts as empty text and does not throw.
  EXPECT_EQ(UtfConverter::ToUtf8(static_cast<const wchar_t*>(nullptr)), "");
}

struct BadUtf8Case {
  std::string text;
  std::string message;  // second line of the error
};

// Shared by the cases that fail with result 3; the cut-off sequence spells out its own message
// because its reason differs.
const std::string invalidField =
    "Invalid characters error: Field UTF-8 text (source sequence is illegal or malformed) "
    "contains invalid characters or does not begin with an alphabetic element: ";

TEST(UtfConverter, WholeTextFromUtf8Failures) {
  // In order: a lead byte with nothing after it, a continuation byte without a lead, an overlong
  // form of '/', the surrogate 0xD800, and 0x110000, one past the last code point. In the last
  // case the valid é before the fault stays readable in the message, and only the bad bytes are
  // escaped.
  const BadUtf8Case cases[] = {
      {"ab\xC3",
       "Invalid characters error: Field UTF-8 text (partial character in source, but hit end) "
       "contains invalid characters or does not begin with an alphabetic element: \"ab\\xC3\"\n"},
      {"a\x80z", invalidField + "\"a\\x80z\"\n"},
      {"\xC0\xAF", invalidField + "\"\\xC0\\xAF\"\n"},
      {"\xED\xA0\x80", invalidField + "\"\\xED\\xA0\\x80\"\n"},
      {"\xC3\xA9\xF4\x90\x80\x80", invalidField + "\"\xC3\xA9\\xF4\\x90\\x80\\x80\"\n"},
  };
  for (const BadUtf8Case& c : cases) {
    try {
      UtfConverter::FromUtf8(c.text);
      // Without this a conversion that wrongly succeeds would pass unnoticed, since the message is
      // compared only in the catch block.
      ADD_FAILURE() << "nothing thrown for " << c.text;
    } catch (Error& e) {
      EXPECT_EQ(e.message(), "Error was thrown by function: UtfConverter::FromUtf8\n" + c.message);
    }
  }
}

TEST(UtfConverter, WholeTextToUtf8Failures) {
  const std::wstring surrogate(1, static_cast<wchar_t>(0xD800));
  const std::wstring tooLarge = L"a" + std::wstring(1, static_cast<wchar_t>(0x110000));
  for (const std::wstring& bad : {surrogate, tooLarge}) {
    EXPECT_THROW(UtfConverter::ToUtf8(bad), ErrorInvalidCharacter);
    EXPECT_THROW(UtfConverter::ToUtf8(bad.c_str()), Error);
  }
  // Needs no failure after the call: the loop above already requires this text to throw.
  try {
    UtfConverter::ToUtf8(tooLarge);
  } catch (Error& e) {
    EXPECT_EQ(e.message(),
              "Error was thrown by function: UtfConverter::ToUtf8\n"
              "Invalid characters error: Field UTF-32 text (source sequence is illegal or "
              "malformed) contains invalid characters or does not begin with an alphabetic "
              "element: \"a\\x{110000}\"\n");
  }
}

TEST(UtfConverter, DecodeOneAtATime) {
  // The characters take 1, 2, 3 and 4 bytes, so the position must stop at offsets 1, 3, 6 and 10.
  const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const char* p = text;
  EXPECT_EQ(UtfConverter::FromUtf8(&p), 0x61u);
  EXPECT_EQ(p, text + 1);
  // C3 gives the bits 3 and A9 the bits 0x29: 3 * 64 + 0x29 = 0xE9.
  EXPECT_EQ(UtfConverter::FromUtf8(&p), 0xE9u);
  EXPECT_EQ(p, text + 3);
  EXPECT_EQ(UtfConverter::FromUtf8(&p), 0x20ACu);
  EXPECT_EQ(p, text + 6);
  EXPECT_EQ(UtfConverter::FromUtf8(&p), 0x1F600u);
  EXPECT_EQ(p, text + 10);
}

// A sequence cut short by the terminating zero is malformed, never "hit end", and the
// position stays where it was.
TEST(UtfConverter, DecodeOneCutByZero) {
  // With no length passed, the terminating zero is simply a byte that cannot continue the
  // sequence. The whole-text form knows its length and reports a cut-off end as partial instead.
  const char* cases[] = {"\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xF0"};
  for (const char* text : cases) {
    const char* p = text;
    // A marker that none of the cases encodes: still 7 afterwards, it shows that a failed decode
    // leaves the output alone.
    std::uint32_t codePoint = 7;
    EXPECT_EQ(UtfConverter::decodeOne(&p, codePoint), 3);
    EXPECT_EQ(p, text);
    EXPECT_EQ(codePoint, 7u);
    EXPECT_THROW(UtfConverter::FromUtf8(&p), ErrorInvalidCharacter);
    EXPECT_EQ(p, text);
  }
}

}  // namespace

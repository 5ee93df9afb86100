/*
 * Pins down how the converters between UTF-8, UTF-16 and UTF-32 behave, and the check of a single
 * UTF-8 sequence. A conversion takes the addresses of a source and a target pointer and moves
 * both, so the tests look at the result code, at where the source stopped and at what was written.
 * Where a strict conversion fails or the target is full, the source rests on the start of the
 * character concerned and the output before it is kept.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orvan/utility/ConvertUTF.h"

namespace {

// Reading ends at the first zero byte, so a case can not contain U+0000, and the terminator is not
// part of the result.
std::vector<UTF8> bytes(const char* text) {
  std::vector<UTF8> b;
  for (const char* p = text; *p; ++p) b.push_back(static_cast<UTF8>(*p));
  return b;
}

struct Utf8Case {
  const char* text;
  ConversionFlags flags;
  ConversionResult result;
  std::size_t consumed;  // bytes the source pointer advanced
  std::vector<UTF32> decoded;
};

TEST(ConvertUTF, Utf8ToUtf32) {
  // After "a", E2 announces three bytes. With only 82 behind it the text is merely cut short,
  // which is sourceExhausted; with 41 behind it the sequence can no longer become valid, so
  // sourceIllegal is expected although a byte is missing too.
  const Utf8Case cases[] = {
      {"a\xC3\xA9", strictConversion, conversionOK, 3, {0x61, 0xE9}},
      {"\xF4\x8F\xBF\xBF", strictConversion, conversionOK, 4, {0x10FFFF}},
      {"a\xE2\x82", strictConversion, sourceExhausted, 1, {0x61}},
      {"a\xE2\x41", strictConversion, sourceIllegal, 1, {0x61}},
      {"\xC1\xBF", strictConversion, sourceIllegal, 0, {}},          // overlong
      {"\xE0\x9F\xBF", strictConversion, sourceIllegal, 0, {}},      // overlong
      {"\xED\xA0\x80", strictConversion, sourceIllegal, 0, {}},      // surrogate
      {"\xED\xA0\x80", lenientConversion, sourceIllegal, 0, {}},     // ill-formed UTF-8 either way
      {"\xF4\x90\x80\x80", strictConversion, sourceIllegal, 0, {}},  // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", strictConversion, sourceIllegal, 0, {}},
      {"b\x80", strictConversion, sourceIllegal, 1, {0x62}},
  };
  for (const Utf8Case& c : cases) {
    const std::vector<UTF8> in = bytes(c.text);
    // No case decodes to more than two code points, so eight units never run out and
    // targetExhausted can not hide another result.
    std::vector<UTF32> out(8, 0);
    const UTF8* source = in.data();
    UTF32* target = out.data();
    EXPECT_EQ(ConvertUTF8toUTF32(&source, in.data() + in.size(), &target, out.data() + out.size(),
                                 c.flags),
              c.result)
        << c.text;
    // A consumed count of 1 for "a\xE2\x82" means that the source points at E2, not behind the
    // bytes already looked at.
    EXPECT_EQ(static_cast<std::size_t>(source - in.data()), c.consumed) << c.text;
    // target stands one past the last unit written, so the unused zeros of the buffer stay out of
    // the comparison.
    EXPECT_EQ(std::vector<UTF32>(out.data(), target), c.decoded) << c.text;
  }
}

// The two units take a and b. The third character finds no room, so the source stays at offset 2,
// from where a caller can go on with a new buffer.
TEST(ConvertUTF, TargetExhaustedStopsBeforeTheCharacter) {
  const std::vector<UTF8> in = bytes("ab\xC3\xA9");
  UTF32 out[2];
  const UTF8* source = in.data();
  UTF32* target = out;
  EXPECT_EQ(ConvertUTF8toUTF32(&source, in.data() + in.size(), &target, out + 2, strictConversion),
            targetExhausted);
  EXPECT_EQ(source, in.data() + 2);
  EXPECT_EQ(target, out + 2);

  // U+20AC needs three bytes in UTF-8, but after a only two of the three are left. Nothing of it
  // may be written in part, so the target stops at one byte.
  const UTF32 wide[] = {0x61, 0x20AC};
  UTF8 narrow[3];
  const UTF32* ws = wide;
  UTF8* nt = narrow;
  EXPECT_EQ(ConvertUTF32toUTF8(&ws, wide + 2, &nt, narrow + 3, strictConversion), targetExhausted);
  EXPECT_EQ(ws, wide + 1);
  EXPECT_EQ(nt, narrow + 1);
}

struct Utf32Case {
  std::vector<UTF32> text;
  ConversionFlags flags;
  ConversionResult result;
  std::vector<UTF8> encoded;
};

TEST(ConvertUTF, Utf32ToUtf8) {
  // The first row takes one code point of each encoded length, 1 + 2 + 3 + 4 = 10 bytes. In the
  // last row the lenient mode writes EF BF BD, which is U+FFFD, for 0x110000 and goes on to 0x62,
  // yet still reports sourceIllegal.
  const Utf32Case cases[] = {
      {{0x24, 0xA2, 0x20AC, 0x10348},
       strictConversion,
       conversionOK,
       {0x24, 0xC2, 0xA2, 0xE2, 0x82, 0xAC, 0xF0, 0x90, 0x8D, 0x88}},
      {{0x61, 0xD800}, strictConversion, sourceIllegal, {0x61}},
      {{0x61, 0x110000}, strictConversion, sourceIllegal, {0x61}},
      {{0x110000, 0x62}, lenientConversion, sourceIllegal, {0xEF, 0xBF, 0xBD, 0x62}},
  };
  for (const Utf32Case& c : cases) {
    // The longest expected output has ten bytes, so sixteen leave room to spare.
    std::vector<UTF8> out(16, 0);
    const UTF32* source = c.text.data();
    UTF8* target = out.data();
    EXPECT_EQ(ConvertUTF32toUTF8(&source, c.text.data() + c.text.size(), &target,
                                 out.data() + out.size(), c.flags),
              c.result);
    EXPECT_EQ(std::vector<UTF8>(out.data(), target), c.encoded);
  }
}

// The pair follows from 0x1F600 - 0x10000 = 0xF600: its upper ten bits, 0x3D, added to D800 give
// D83D, and its lower ten, 0x200, added to DC00 give DE00. The text goes to UTF-32 and back, then
// to UTF-8 and back.
TEST(ConvertUTF, Utf16SurrogatePairs) {
  // U+1F600 is D83D DE00 in UTF-16
  const UTF16 pair[] = {0x61, 0xD83D, 0xDE00};
  UTF32 wide[4];
  const UTF16* s16 = pair;
  UTF32* t32 = wide;
  // These are ASSERT checks because the later steps read what the earlier ones wrote; after a
  // failure they would work on unset units.
  ASSERT_EQ(ConvertUTF16toUTF32(&s16, pair + 3, &t32, wide + 4, strictConversion), conversionOK);
  ASSERT_EQ(t32 - wide, 2);
  EXPECT_EQ(wide[1], 0x1F600u);

  UTF16 back[4];
  const UTF32* s32 = wide;
  UTF16* t16 = back;
  ASSERT_EQ(ConvertUTF32toUTF16(&s32, wide + 2, &t16, back + 4, strictConversion), conversionOK);
  EXPECT_EQ(std::vector<UTF16>(back, t16), std::vector<UTF16>(pair, pair + 3));

  UTF8 narrow[8];
  const UTF16* s = pair;
  UTF8* t8 = narrow;
  ASSERT_EQ(ConvertUTF16toUTF8(&s, pair + 3, &t8, narrow + 8, strictConversion), conversionOK);
  // The pair becomes one sequence of four bytes, not two of three bytes with one for each
  // surrogate.
  EXPECT_EQ(std::vector<UTF8>(narrow, t8), (std::vector<UTF8>{0x61, 0xF0, 0x9F, 0x98, 0x80}));

  UTF16 again[4];
  const UTF8* s8 = narrow;
  t16 = again;
  // t8 marks the end of the bytes written above and serves as the end of the source here.
  ASSERT_EQ(ConvertUTF8toUTF16(&s8, t8, &t16, again + 4, strictConversion), conversionOK);
  EXPECT_EQ(std::vector<UTF16>(again, t16), std::vector<UTF16>(pair, pair + 3));
}

TEST(ConvertUTF, Utf16UnpairedSurrogates) {
  const UTF16 high[] = {0x61, 0xD83D, 0x62};
  const UTF16 cut[] = {0x61, 0xD83D};
  UTF32 out[4];
  const UTF16* s = high;
  UTF32* t = out;
  // The unit after D83D is no low surrogate, so the text is malformed. In cut nothing follows, and
  // the second half could still come, so the result there is sourceExhausted. In both the source
  // stays on D83D.
  EXPECT_EQ(ConvertUTF16toUTF32(&s, high + 3, &t, out + 4, strictConversion), sourceIllegal);
  EXPECT_EQ(s, high + 1);
  s = cut;
  t = out;
  EXPECT_EQ(ConvertUTF16toUTF32(&s, cut + 2, &t, out + 4, strictConversion), sourceExhausted);
  EXPECT_EQ(s, cut + 1);
  s = high;
  t = out;
  // The lenient mode lets the lone surrogate through as a code point of its own, so three units
  // give three.
  EXPECT_EQ(ConvertUTF16toUTF32(&s, high + 3, &t, out + 4, lenientConversion), conversionOK);
  EXPECT_EQ(t - out, 3);

  // a pair needs two target units
  const UTF32 astral[] = {0x1F600};
  UTF16 one[1];
  const UTF32* s32 = astral;
  UTF16* t16 = one;
  EXPECT_EQ(ConvertUTF32toUTF16(&s32, astral + 1, &t16, one + 1, strictConversion),
            targetExhausted);
  // The source has not moved, so the character can be tried again with a larger target.
  EXPECT_EQ(s32, astral);
}

struct LegalCase {
  const char* text;
  bool legal;
};

TEST(ConvertUTF, IsLegalUTF8Sequence) {
  // The whole text is handed over as one sequence. C3 alone lacks its second byte, E0 80 80 is
  // overlong where E0 A0 80 is the first valid one, and F5 80 80 80 would be 0x140000, above
  // U+10FFFF.
  const LegalCase cases[] = {
      {"a", true},
      {"\xC3\xA9", true},
      {"\xC3", false},
      {"\xC3\x41", false},
      {"\xE0\xA0\x80", true},
      {"\xE0\x80\x80", false},
      {"\xEF\xBF\xBD", true},
      {"\x80", false},
      {"\xF0\x90\x80\x80", true},
      {"\xF5\x80\x80\x80", false},
      {"\xFE", false},
  };
  for (const LegalCase& c : cases) {
    const std::vector<UTF8> in = bytes(c.text);
    // The text is printed on failure because the rows share this line, which alone would not tell
    // which one failed.
    EXPECT_EQ(isLegalUTF8Sequence(in.data(), in.data() + in.size()), c.legal) << c.text;
  }
}

}  // namespace

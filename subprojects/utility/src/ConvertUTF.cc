#include "orvan/utility/ConvertUTF.h"

namespace {

constexpr UTF32 replacementChar = 0xFFFD;
constexpr UTF32 maxLegal = 0x10FFFF;
constexpr UTF32 maxBmp = 0xFFFF;
constexpr UTF32 highSurrogateFirst = 0xD800, highSurrogateLast = 0xDBFF;
constexpr UTF32 lowSurrogateFirst = 0xDC00, lowSurrogateLast = 0xDFFF;

bool isSurrogate(UTF32 c) { return c >= highSurrogateFirst && c <= lowSurrogateLast; }
bool isHighSurrogate(UTF32 c) { return c >= highSurrogateFirst && c <= highSurrogateLast; }
bool isLowSurrogate(UTF32 c) { return c >= lowSurrogateFirst && c <= lowSurrogateLast; }

// Whether ch may be written as it is, or was replaced by U+FFFD: a surrogate or a value
// above U+10FFFF is no character; strict mode refuses it, lenient mode replaces it.
bool scalarOrReplaced(UTF32& ch, ConversionFlags flags) {
  if (!isSurrogate(ch) && ch <= maxLegal) return true;
  if (flags == strictConversion) return false;
  ch = replacementChar;
  return true;
}

// Bytes of the sequence a lead byte starts; 0 for a byte that cannot start one
// (continuation bytes, the overlong leads C0 and C1, and leads beyond U+10FFFF).
int sequenceLength(UTF8 lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

// Whether byte may stand at position index (from 1) of a sequence started by lead; the
// second byte's narrower ranges exclude overlong forms, surrogates and values above U+10FFFF.
bool validContinuation(UTF8 lead, int index, UTF8 byte) {
  if (index == 1) {
    switch (lead) {
      case 0xE0: return byte >= 0xA0 && byte <= 0xBF;
      case 0xED: return byte >= 0x80 && byte <= 0x9F;
      case 0xF0: return byte >= 0x90 && byte <= 0xBF;
      case 0xF4: return byte >= 0x80 && byte <= 0x8F;
      default: break;
    }
  }
  return byte >= 0x80 && byte <= 0xBF;
}

// Decodes one sequence; leaves source unchanged unless the result is conversionOK.
// Bytes that are present are checked before a shortage is reported, so a sequence that
// is already wrong is illegal, and only a well-begun one cut by the end is exhausted.
ConversionResult decodeUtf8(const UTF8*& source, const UTF8* end, UTF32& ch) {
  const UTF8 lead = *source;
  const int length = sequenceLength(lead);
  if (length == 0) return sourceIllegal;
  for (int i = 1; i < length; ++i) {
    if (source + i >= end) return sourceExhausted;
    if (!validContinuation(lead, i, source[i])) return sourceIllegal;
  }
  static constexpr UTF8 leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  ch = lead & leadMask[length];
  for (int i = 1; i < length; ++i) ch = (ch << 6) | (source[i] & 0x3F);
  source += length;
  return conversionOK;
}

int encodedLength(UTF32 ch) {
  if (ch < 0x80) return 1;
  if (ch < 0x800) return 2;
  if (ch < 0x10000) return 3;
  return 4;
}

void encodeUtf8(UTF32 ch, int length, UTF8* target) {
  static constexpr UTF8 firstByteMark[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
  for (int i = length - 1; i > 0; --i) {
    target[i] = static_cast<UTF8>(0x80 | (ch & 0x3F));
    ch >>= 6;
  }
  target[0] = static_cast<UTF8>(firstByteMark[length] | ch);
}

// Appends one code point to a UTF-8 target, or reports that it does not fit.
bool putUtf8(UTF32 ch, UTF8*& target, UTF8* end) {
  const int length = encodedLength(ch);
  if (end - target < length) return false;
  encodeUtf8(ch, length, target);
  target += length;
  return true;
}

// Appends one code point to a UTF-16 target, as a surrogate pair above U+FFFF.
bool putUtf16(UTF32 ch, UTF16*& target, UTF16* end) {
  if (ch <= maxBmp) {
    if (target >= end) return false;
    *target++ = static_cast<UTF16>(ch);
    return true;
  }
  if (end - target < 2) return false;
  ch -= 0x10000;
  *target++ = static_cast<UTF16>(highSurrogateFirst + (ch >> 10));
  *target++ = static_cast<UTF16>(lowSurrogateFirst + (ch & 0x3FF));
  return true;
}

// Reads one code point of UTF-16, joining a surrogate pair. Unpaired surrogates are
// illegal in strict mode and passed on as they are in lenient mode.
ConversionResult decodeUtf16(const UTF16*& source, const UTF16* end, UTF32& ch,
                             ConversionFlags flags) {
  ch = *source;
  if (isHighSurrogate(ch)) {
    if (source + 1 >= end) return sourceExhausted;
    const UTF32 low = source[1];
    if (isLowSurrogate(low)) {
      ch = ((ch - highSurrogateFirst) << 10) + (low - lowSurrogateFirst) + 0x10000;
      source += 2;
      return conversionOK;
    }
    if (flags == strictConversion) return sourceIllegal;
  } else if (isLowSurrogate(ch) && flags == strictConversion) {
    return sourceIllegal;
  }
  ++source;
  return conversionOK;
}

}  // namespace

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF8* source = *sourceStart;
  UTF32* target = *targetStart;
  while (source < sourceEnd) {
    // A full target stops the conversion before anything more of the source is read.
    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    const UTF8* next = source;
    UTF32 ch = 0;
    result = decodeUtf8(next, sourceEnd, ch);
    if (result != conversionOK) break;
    // decodeUtf8 refuses encoded surrogates and values above U+10FFFF already; the lenient
    // replacement stays for callers that hand in such values by other ways.
    if (!scalarOrReplaced(ch, flags)) {
      result = sourceIllegal;
      break;
    }
    *target++ = ch;
    source = next;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF32* source = *sourceStart;
  UTF8* target = *targetStart;
  while (source < sourceEnd) {
    UTF32 ch = *source;
    bool illegal = false;
    if (isSurrogate(ch) && flags == strictConversion) {
      result = sourceIllegal;
      break;
    }
    if (ch > maxLegal) {
      if (flags == strictConversion) {
        result = sourceIllegal;
        break;
      }
      ch = replacementChar;
      illegal = true;
    }
    if (!putUtf8(ch, target, targetEnd)) {
      result = targetExhausted;
      break;
    }
    // Lenient mode goes on after a replacement but still reports the ill-formed input.
    if (illegal) result = sourceIllegal;
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF8* source = *sourceStart;
  UTF16* target = *targetStart;
  while (source < sourceEnd) {
    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    const UTF8* next = source;
    UTF32 ch = 0;
    result = decodeUtf8(next, sourceEnd, ch);
    if (result != conversionOK) break;
    if (!scalarOrReplaced(ch, flags)) {
      result = sourceIllegal;
      break;
    }
    if (!putUtf16(ch, target, targetEnd)) {
      result = targetExhausted;
      break;
    }
    source = next;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF16* source = *sourceStart;
  UTF8* target = *targetStart;
  while (source < sourceEnd) {
    const UTF16* next = source;
    UTF32 ch = 0;
    result = decodeUtf16(next, sourceEnd, ch, flags);
    if (result != conversionOK) break;
    if (!putUtf8(ch, target, targetEnd)) {
      result = targetExhausted;
      break;
    }
    source = next;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd,
                                     UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF16* source = *sourceStart;
  UTF32* target = *targetStart;
  while (source < sourceEnd) {
    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    const UTF16* next = source;
    UTF32 ch = 0;
    result = decodeUtf16(next, sourceEnd, ch, flags);
    if (result != conversionOK) break;
    *target++ = ch;
    source = next;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd,
                                     UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF32* source = *sourceStart;
  UTF16* target = *targetStart;
  while (source < sourceEnd) {
    UTF32 ch = *source;
    if (!scalarOrReplaced(ch, flags)) {
      result = sourceIllegal;
      break;
    }
    if (!putUtf16(ch, target, targetEnd)) {
      result = targetExhausted;
      break;
    }
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd) {
  if (source >= sourceEnd) return false;
  UTF32 ignored = 0;
  return decodeUtf8(source, sourceEnd, ignored) == conversionOK;
}

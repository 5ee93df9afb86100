#pragma once

#include <cstdint>

// Conversions between the Unicode encoding forms with the interface of the Unicode
// Consortium's sample conversions: each converts from *sourceStart up to sourceEnd into
// *targetStart up to targetEnd, advances both pointers past what it converted and tells
// why it stopped. In strict mode ill-formed input stops the conversion; in lenient mode
// unpaired surrogates and values above U+10FFFF become U+FFFD where the target form
// cannot hold them.

using UTF32 = std::uint32_t;
using UTF16 = std::uint16_t;
using UTF8 = std::uint8_t;

enum ConversionResult {
  conversionOK = 0,     // the whole source was converted
  sourceExhausted = 1,  // a sequence runs past the source end
  targetExhausted = 2,  // no room in the target for the next character
  sourceIllegal = 3     // ill-formed source; the pointers stop in front of it
};

enum ConversionFlags { strictConversion = 0, lenientConversion = 1 };

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd,
                                     UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd,
                                     UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);

// Whether the bytes from source on form one well-formed UTF-8 sequence within sourceEnd.
bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd);

#include "orvan/utility/UtfConverter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "orvan/utility/ConvertUTF.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/UnicodeLetterTable.h"

static_assert(sizeof(wchar_t) == sizeof(UTF32), "wide texts hold UTF-32");

namespace {

// The text with its well-formed sequences kept and every byte that is not part of one
// handed to replace, whose text stands in for it.
template <class Replace>
std::string replaceIllFormed(std::string_view text, Replace replace) {
  std::string out;
  out.reserve(text.size());
  const UTF8* p = reinterpret_cast<const UTF8*>(text.data());
  const UTF8* end = p + text.size();
  while (p < end) {
    const UTF8* start = p;
    UTF32 ch = 0;
    UTF32* target = &ch;
    ConvertUTF8toUTF32(&p, end, &target, &ch + 1, strictConversion);
    if (p > start) {  // one well-formed sequence was read
      out.append(reinterpret_cast<const char*>(start), p - start);
    } else {
      out += replace(*start);
      p = start + 1;
    }
  }
  return out;
}

// A readable form of a byte text for error messages: well-formed sequences stay, every
// byte that is not part of one is written as \xHH.
std::string printableUtf8(const std::string& text) {
  return replaceIllFormed(text, [](UTF8 byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(byte));
    return std::string(hex);
  });
}

// A readable form of a wide text: code points UTF-8 cannot hold are written as \x{HHHH}.
std::string printableWide(const wchar_t* text, std::size_t length) {
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    const UTF32 ch = static_cast<UTF32>(text[i]);
    UTF8 bytes[4];
    const UTF32* source = &ch;
    UTF8* target = bytes;
    if (ConvertUTF32toUTF8(&source, &ch + 1, &target, bytes + 4, strictConversion) ==
        conversionOK) {
      out.append(reinterpret_cast<const char*>(bytes), target - bytes);
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "\\x{%X}", static_cast<unsigned>(ch));
      out += hex;
    }
  }
  return out;
}

std::string toUtf8(const wchar_t* text, std::size_t length, const char* function) {
  std::string out(4 * length, '\0');
  const UTF32* source = reinterpret_cast<const UTF32*>(text);
  UTF8* start = reinterpret_cast<UTF8*>(out.data());
  UTF8* target = start;
  const int result =
      ConvertUTF32toUTF8(&source, source + length, &target, start + out.size(), strictConversion);
  if (result != conversionOK)
    throw ErrorInvalidCharacter(
        function, "UTF-32 text (" + UtfConverter::ConversionResult_tostring(result) + ")",
        printableWide(text, length));
  out.resize(target - start);
  return out;
}

}  // namespace

bool UtfConverter::unicode_isalpha(std::uint32_t codePoint) {
  const UnicodeRange* end = unicodeLetterRanges + unicodeLetterRangeCount;
  // first range whose last code point is not below the one asked for
  const UnicodeRange* range =
      std::lower_bound(unicodeLetterRanges, end, codePoint,
                       [](const UnicodeRange& r, std::uint32_t c) { return r.last < c; });
  return range != end && range->first <= codePoint;
}

std::string UtfConverter::ConversionResult_tostring(int result) {
  switch (result) {
    case conversionOK: return "conversion successful";
    case sourceExhausted: return "partial character in source, but hit end";
    case targetExhausted: return "insufficient room in target for conversion";
    case sourceIllegal: return "source sequence is illegal or malformed";
    default: return "unknown error";
  }
}

int UtfConverter::decodeOne(const char** position, std::uint32_t& codePoint) {
  const UTF8* source = reinterpret_cast<const UTF8*>(*position);
  // The source reaches to the terminating zero included (a sequence has at most 4 bytes):
  // a sequence cut short by the zero then fails on it as on any byte that cannot continue
  // a sequence, so it counts as malformed, and nothing after the zero is read.
  const std::size_t length = strnlen(*position, 4);
  const UTF8* end = source + length + (length < 4 ? 1 : 0);
  UTF32 ch = 0;
  UTF32* target = &ch;
  ConversionResult result = ConvertUTF8toUTF32(&source, end, &target, &ch + 1, strictConversion);
  if ((result == conversionOK || result == targetExhausted) && target == &ch + 1) {
    codePoint = ch;
    *position = reinterpret_cast<const char*>(source);
    return conversionOK;
  }
  return result == conversionOK || result == targetExhausted ? sourceIllegal : result;
}

std::uint32_t UtfConverter::FromUtf8(const char** position) {
  std::uint32_t codePoint = 0;
  const int result = decodeOne(position, codePoint);
  if (result != conversionOK)
    throw ErrorInvalidCharacter(__PRETTY_FUNCTION__,
                                "UTF-8 text (" + ConversionResult_tostring(result) + ")",
                                printableUtf8(*position));
  return codePoint;
}

std::wstring UtfConverter::FromUtf8(const std::string& text) {
  std::wstring out(text.size(), L'\0');
  const UTF8* source = reinterpret_cast<const UTF8*>(text.data());
  UTF32* start = reinterpret_cast<UTF32*>(out.data());
  UTF32* target = start;
  const int result = ConvertUTF8toUTF32(&source, source + text.size(), &target, start + out.size(),
                                        strictConversion);
  if (result != conversionOK)
    throw ErrorInvalidCharacter(__PRETTY_FUNCTION__,
                                "UTF-8 text (" + ConversionResult_tostring(result) + ")",
                                printableUtf8(text));
  out.resize(target - start);
  return out;
}

std::string UtfConverter::ToUtf8(const std::wstring& text) {
  return toUtf8(text.data(), text.size(), __PRETTY_FUNCTION__);
}

std::string UtfConverter::wellFormed(std::string_view text) {
  return replaceIllFormed(text, [](UTF8) { return std::string_view("\xEF\xBF\xBD"); });
}

std::string UtfConverter::ToUtf8(const wchar_t* text) {
  if (text == nullptr) return std::string();
  return toUtf8(text, std::wcslen(text), __PRETTY_FUNCTION__);
}

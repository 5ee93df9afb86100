#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 texts to wide (UTF-32) texts and back, and the letter test of the tag rules.
// Failures throw ErrorInvalidCharacter, so they travel like every other library error.
class UtfConverter {
public:
  // Whether the code point is a letter of the library's letter table.
  static bool unicode_isalpha(std::uint32_t codePoint);

  // The text of a ConversionResult code ("unknown error" for any other number).
  static std::string ConversionResult_tostring(int result);

  // Decodes the code point at *position of a zero-terminated UTF-8 text and advances
  // *position past it. The terminating zero ends the text: a sequence cut short by it is
  // malformed, and nothing after it is read. On failure *position is left unchanged.
  static std::uint32_t FromUtf8(const char** position);

  // The whole text, one wide character per code point (strict conversion).
  static std::wstring FromUtf8(const std::string& text);

  // The whole wide text, or a zero-terminated one up to its terminator (strict conversion).
  static std::string ToUtf8(const std::wstring& text);
  static std::string ToUtf8(const wchar_t* text);

  // The text with every byte that begins no well-formed sequence (a stray byte such as
  // 0xFF, a sequence cut short or overlong, an encoded surrogate) replaced by U+FFFD, so
  // that the formats that must carry Unicode (JSON, XML) stay readable whatever the text.
  static std::string wellFormed(std::string_view text);

  // Decodes one code point as FromUtf8 on a position, reporting the ConversionResult
  // instead of throwing; codePoint and *position change only on success.
  static int decodeOne(const char** position, std::uint32_t& codePoint);
};

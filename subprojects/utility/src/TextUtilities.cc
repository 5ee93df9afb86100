/*
 * Cleans texts for use in names and checks whether a text may serve as a tag or description. The
 * three checks share validText and differ only in the one-byte characters they let through after
 * the first letter. The editing functions change the caller's string in place, except escapeXml,
 * which returns a copy.
 */
#include "orvan/utility/TextUtilities.h"

#include <cstdint>
#include <cstring>
#include <iostream>

#include "orvan/utility/Assert.h"
#include "orvan/utility/UtfConverter.h"

std::string escapeXml(const std::string& text) {
  std::string out(text);
  for (char& c : out) {
    // One byte replaces one byte, so the length stays the same and "a<b>" becomes "a(b)".
    if (c == '<')
      c = '(';
    else if (c == '>')
      c = ')';
  }
  return out;
}

void escapeFileName(std::string& text) {
  text = escapeXml(text);
  for (char& c : text)
    if (c == ':') c = '_';
}

std::string itoalpha(int value) {
  // The accepted range runs from 0, which gives "A", to 16, which gives "Q".
  ORVAN_ASSERT(value >= 0 && value <= 16);
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRS";
  return std::string(1, alphabet[value]);
}

// A text of blanks alone has no first other character; find then returns npos, and erasing that
// many characters empties the text. Tabs and line ends are not removed.
void ltrim(std::string& text) { text.erase(0, text.find_first_not_of(' ')); }

void rtrim(std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
}

void trim(std::string& text) {
  ltrim(text);
  rtrim(text);
}

bool acceptable_strict(char c) {
  // strchr also finds the terminating zero of its list, so a zero character has to be ruled out
  // first.
  return c != '\0' && std::strchr(" ,-0123456789<>[]_{}", c) != nullptr;
}

bool acceptable_nonstrict(char c) {
  // Beyond the strict list this one takes the point and the colon: "a.1" passes here only.
  return c != '\0' && std::strchr(" ,-.0123456789:<>[]_{}", c) != nullptr;
}

namespace {

// A letter first, then letters or acceptable one-byte characters, up to the first zero.
bool validText(const std::string& text, bool (*acceptable)(char)) {
  // An empty text passes, since the loop has nothing to reject. "a1" passes as well, but "1a"
  // fails on its first character.
  const char* position = text.c_str();
  bool first = true;
  while (*position != '\0') {
    // A one-byte character decodes to itself, and its letters are A-Z and a-z: every
    // tag of a restored case is checked, so plain text skips the decoder.
    const unsigned char byte = static_cast<unsigned char>(*position);
    if (byte < 0x80) {
      const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
      if (!letter && (first || !acceptable(*position))) return false;
      ++position;
      first = false;
      continue;
    }
    // decodeOne moves position past the sequence, so the start is kept to measure its length.
    const char* start = position;
    std::uint32_t codePoint = 0;
    const int result = UtfConverter::decodeOne(&position, codePoint);
    if (result != 0) {
      std::cerr << "UtfConverter error: " << UtfConverter::ConversionResult_tostring(result)
                << std::endl;
      return false;
    }
    const bool letter = UtfConverter::unicode_isalpha(codePoint);
    const bool oneByte = position - start == 1;
    // A longer sequence passes only as a letter, because acceptable judges a single byte.
    if (!letter && (first || !oneByte || !acceptable(*start))) return false;
    first = false;
  }
  return true;
}

}  // namespace

bool valid_tag_strict(std::string text) { return validText(text, acceptable_strict); }

bool valid_tag(std::string text) { return validText(text, acceptable_nonstrict); }

bool valid_description(std::string text) { return validText(text, acceptable_nonstrict); }

// Changes only the first match and tells whether there was one. A loop that calls it until it
// returns false does not end if the new text contains the old one. An empty from matches at 0, so
// to is put in front.
bool replace(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  return true;
}

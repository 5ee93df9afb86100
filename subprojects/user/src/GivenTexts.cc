/*
 * Measures a case's tag and description in UTF-8 characters, not bytes, and words each excess over
 * its limit as a reason.
 */
#include "orvan/user/GivenTexts.h"

namespace Orvan::User {

// "é" is the bytes C3 A9; only C3 counts, giving 1.
std::size_t characters(const std::string& text) {
  std::size_t n = 0;
  // Every byte but a continuation byte (10xxxxxx) begins a character.
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Returns an empty text when both fit; two excesses are joined by "; ".
std::string unstorableTexts(const std::string& tag, const std::string& description) {
  std::string why;
  if (const std::size_t n = characters(tag); n > caseTagLimit)
    why = "the tag \"" + tag + "\" has " + std::to_string(n) + " characters, more than the " +
          std::to_string(caseTagLimit) + " a case's tag takes";
  if (const std::size_t n = characters(description); n > caseDescriptionLimit)
    why += (why.empty() ? "" : "; ") + std::string("the description has ") + std::to_string(n) +
           " characters, more than the " + std::to_string(caseDescriptionLimit) +
           " a case's description takes";
  return why;
}

}  // namespace Orvan::User

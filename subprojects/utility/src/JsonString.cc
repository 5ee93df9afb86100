/*
 * Writes text as a quoted and escaped JSON string, added to the end of a buffer or returned as a
 * string of its own.
 */
#include "orvan/utility/JsonString.h"

#include "orvan/utility/UtfConverter.h"

namespace Orvan::Utility {

void appendJsonString(std::string& out, std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  // JSON text is Unicode: bytes that are no UTF-8 have no escape and are replaced.
  for (const char c : UtfConverter::wellFormed(text)) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // in the test below.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += hex[byte >> 4];
          out += hex[byte & 0xf];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

std::string jsonString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  appendJsonString(out, text);
  return out;
}

}  // namespace Orvan::Utility

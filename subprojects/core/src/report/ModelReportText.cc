#include "orvan/core/ModelReportText.h"

#include "orvan/utility/TextUtilities.h"
#include "orvan/utility/UtfConverter.h"

std::string xmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // An XML document is Unicode: bytes that are no UTF-8 become U+FFFD.
  for (char c : UtfConverter::wellFormed(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // XML 1.0 has no form at all for the other control characters.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
          out += ' ';
        else
          out += c;
    }
  }
  return out;
}

std::string xmlEscapeTag(const std::string& text) { return xmlEscape(escapeXml(text)); }

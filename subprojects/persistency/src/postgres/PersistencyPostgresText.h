#pragma once

// Internal to the PostgreSQL store's sources: how numbers and texts travel as text.

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

// Appends the text of a double that the server reads back to the same double: 17
// significant digits, and the server's own words for NaN and the infinities.
inline void appendNumber(std::string& out, double x) {
  if (std::isnan(x)) {
    out += "NaN";
  } else if (std::isinf(x)) {
    out += x > 0 ? "Infinity" : "-Infinity";
  } else {
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.17g", x);
    out.append(buffer, static_cast<size_t>(n));
  }
}

inline std::string numberText(double x) {
  std::string text;
  appendNumber(text, x);
  return text;
}

// Appends one field of a row in COPY's text format: the backslash and the characters
// that separate fields and rows are escaped, everything else goes as it is. False,
// with nothing appended, for a text holding a zero byte, which no field can carry.
inline bool appendCopyField(std::string& out, std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return false;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return true;
}

// Appends one element of an array literal, always quoted: inside the quotes only the
// quote and the backslash are escaped. False for a text holding a zero byte.
inline bool appendArrayElement(std::string& out, std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return false;
  out += out.size() > 1 ? ",\"" : "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return true;
}

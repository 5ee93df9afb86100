#pragma once

// Internal to the PostgreSQL store's sources: how numbers and texts travel as text.

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

// Appends the text of a double that the server reads back to the same double: the
// shortest text that does so, and the server's own words for NaN and the infinities.
inline void appendNumber(std::string& out, double x) {
  if (std::isnan(x)) {
    out += "NaN";
  } else if (std::isinf(x)) {
    out += x > 0 ? "Infinity" : "-Infinity";
  } else {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
    out.append(buffer, end);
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
  const size_t size = out.size();
  size_t plain = 0;  // start of the characters not yet appended
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\' && c != '\t' && c != '\n' && c != '\r' && c != '\0') continue;
    if (c == '\0') {
      out.resize(size);
      return false;
    }
    out.append(text, plain, i - plain);
    out += c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
    plain = i + 1;
  }
  out.append(text, plain);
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

// An array literal built element by element, for statements that take a whole set of
// rows as a few array parameters instead of one statement per row.
struct ArrayText {
  std::string text = "{";
  size_t count = 0;
  // False, with nothing appended, for a text holding a zero byte.
  bool add(std::string_view element) {
    if (!appendArrayElement(text, element)) return false;
    ++count;
    return true;
  }
  const char* done() {
    if (text.back() != '}') text += '}';
    return text.c_str();
  }
};

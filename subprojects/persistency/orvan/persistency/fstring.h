#pragma once

#include <string>

// A text filled printf-style. Build statement text with it, never values: values are
// bound as parameters.
class fstring : public std::string {
public:
  using std::string::string;
  fstring() = default;

  // Replaces the content with the formatted text and returns its length; grows its
  // buffer until the whole text fits. Fails with std::length_error("fstring::format")
  // when memory runs out.
  int format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  operator const char*() const { return c_str(); }
};

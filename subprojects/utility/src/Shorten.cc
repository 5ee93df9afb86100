#include "orvan/utility/Shorten.h"

std::string shorten(const char* signature) {
  if (signature == nullptr) return std::string();
  const std::string text(signature);
  const std::size_t npos = std::string::npos;

  // GCC appends " [with T = ...]" to template functions. Only a "[" after a blank starts
  // that part, so the brackets of "operator[]" stay part of the name.
  std::size_t b = text.size();
  for (std::size_t i = text.rfind('['); i != npos && i > 0; i = text.rfind('[', i - 1)) {
    if (text[i - 1] == ' ') {
      b = i;
      break;
    }
  }

  const std::size_t p = text.rfind('(', b);
  std::size_t s = text.rfind(' ', p == npos ? npos : p);
  // Blanks after a comma belong to a template argument list ("<NX, NY>"), not to the
  // separation between return type and name.
  while (s != npos && s > 0 && text[s - 1] == ',') s = s >= 2 ? text.rfind(' ', s - 2) : npos;

  const std::size_t first = s == npos ? 0 : s + 1;
  const std::size_t last = p == npos ? text.size() : p;
  return last > first ? text.substr(first, last - first) : std::string();
}

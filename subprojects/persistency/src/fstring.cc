#include "orvan/persistency/fstring.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

int fstring::format(const char* format, ...) {
  clear();
  size_t size = std::strlen(format) + 256;
  try {
    for (;;) {
      std::unique_ptr<char[]> buffer(new char[size]);
      va_list args;
      va_start(args, format);
      const int length = std::vsnprintf(buffer.get(), size, format, args);
      va_end(args);
      if (length >= 0 && static_cast<size_t>(length) <= size - 1) {
        assign(buffer.get());
        return length;
      }
      // A negative result is a formatting error of the C library: try a larger buffer,
      // but no larger than any text vsnprintf can report (its length is an int).
      if (length < 0 && size > static_cast<size_t>(INT_MAX)) throw std::bad_alloc();
      size = length >= 0 ? static_cast<size_t>(length) + 1 : 2 * size;
    }
  } catch (const std::bad_alloc&) {
    throw std::length_error("fstring::format");
  }
}

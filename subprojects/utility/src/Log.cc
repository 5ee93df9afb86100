/*
 * Writes a log line to standard output from the shortened function name, one star per level and
 * the message.
 */
#include "orvan/utility/Log.h"

#include <iostream>
#include <string>

#include "orvan/utility/Shorten.h"

void writeLogLine(const char* function, int level, std::string_view message) {
  // A negative level turned into the unsigned count would ask for a huge string.
  std::cout << shorten(function) << ' ' << std::string(level > 0 ? level : 0, '*') << ' ' << message
            << std::endl;
}

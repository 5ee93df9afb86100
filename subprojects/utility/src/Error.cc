#include "orvan/utility/Error.h"

Error::Error(const char* function) {
  addLine({"Error was thrown by function: ", shorten(function)});
}

void Error::append(const char* function) {
  addLine({"Called from function: ", shorten(function)});
}

void Error::addLine(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) message_.append(piece);
  message_.push_back('\n');
}

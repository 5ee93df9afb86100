#include "orvan/user/JsonText.h"

#include <charconv>
#include <cmath>

namespace Orvan::User {

std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace Orvan::User

#include "orvan/user/JsonText.h"

#include <charconv>
#include <cmath>

namespace Orvan::User {

std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  // "-0" reads back as the integer 0 and loses the sign; a fraction keeps it a real number.
  if (value == 0 && std::signbit(value)) return "-0.0";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace Orvan::User

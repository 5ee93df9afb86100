#pragma once

// Internal to the PostgreSQL store's sources: how numbers travel as text.

#include <cmath>
#include <cstdio>
#include <string>

// The text of a double that the server reads back to the same double: 17 significant
// digits, and the server's own words for NaN and the infinities.
inline std::string numberText(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", x);
  return buffer;
}

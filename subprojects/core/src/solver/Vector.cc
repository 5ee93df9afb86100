/*
 * Tests two doubles for closeness: absolute near zero, otherwise relative to their summed
 * magnitudes.
 */
#include "orvan/core/Vector.h"

#include <cmath>

bool close(double a, double b, double tolerance) {
  // Without this, 0 and 1e-9 would differ, as the relative test scales with the values themselves.
  if (std::fabs(a) < tolerance && std::fabs(b) < tolerance) return true;
  return (std::fabs(a) + std::fabs(b)) * tolerance > std::fabs(a - b);
}

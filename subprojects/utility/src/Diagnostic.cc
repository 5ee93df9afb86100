/*
 * Holds the global verbosity, which a VerbosityShift moves on construction and moves back on
 * destruction.
 */
#include "orvan/utility/Diagnostic.h"

#include <algorithm>
#include <limits>

std::int32_t verbosityGlobal = 0;

Diagnostic::~Diagnostic() = default;

namespace {

std::int32_t clampedSum(std::int64_t a, std::int64_t b) {
  using Limits = std::numeric_limits<std::int32_t>;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, Limits::min(), Limits::max()));
}

}  // namespace

VerbosityShift::VerbosityShift(std::int32_t by) {
  const std::int32_t before = verbosityGlobal;
  verbosityGlobal = clampedSum(before, by);
  // Records the step left after clamping: a shift by 10 from 5 below the maximum stores 5, so
  // destruction subtracts 5.
  applied_ = std::int64_t{verbosityGlobal} - before;
}

VerbosityShift::~VerbosityShift() { verbosityGlobal = clampedSum(verbosityGlobal, -applied_); }

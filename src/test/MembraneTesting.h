#pragma once
// What the one-feed and two-feed membrane tests share: the units of their worked examples,
// a relative comparison, and the check of seeded derivatives against central differences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace testmembrane {

constexpr double bar = 1e5;
constexpr double gpu = 3.3464279057284493e-13;  // kmol/(m2 s Pa)

inline bool near(double actual, double expected, double relative) {
  return std::fabs(actual - expected) <= relative * std::fabs(expected);
}

// valuesAt(x, seeded) gives, for each of the five components, a value and its derivative
// in the seeded input (read only when seeded). Each derivative at x must match the central
// difference with the step 1e-6 x, and none may vanish.
template <class ValuesAt>
void expectDerivativesMatchCentralDifferences(ValuesAt valuesAt, double x) {
  const double h = 1e-6 * x;
  const std::vector<std::pair<double, double>> at = valuesAt(x, true);
  const std::vector<std::pair<double, double>> up = valuesAt(x + h, false);
  const std::vector<std::pair<double, double>> down = valuesAt(x - h, false);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const double fd = (up[i].first - down[i].first) / (2 * h);
    EXPECT_NEAR(at[i].second, fd, 1e-6 * std::fabs(fd) + 1e-12) << at[i].first;
    EXPECT_NE(fd, 0.0);
  }
}

}  // namespace testmembrane

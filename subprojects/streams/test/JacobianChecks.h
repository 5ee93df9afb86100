#pragma once
// A stream's automatic Jacobian held against central differences of its residuals.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "StreamChecks.h"
#include "orvan/core/Jacobian.h"
#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/core/testing/CentralDifferences.h"

namespace teststreams {

// The elements of the automatic Jacobian of f at the scaled unknowns X that differ from
// central differences of the residuals by more than 1e-5 of their size (plus 1e-9), each
// named into where: in the rows given (every row where none is) and every column but skip.
// The residuals are left at X.
inline int jacobianMismatches(ObjectiveNleAd& f, const std::vector<double>& X,
                              std::string& where, std::vector<unsigned> rows = {},
                              int skip = -1) {
  const unsigned n = f.size();
  if (rows.empty())
    for (unsigned i = 0; i < n; ++i) rows.push_back(i);
  std::vector<double> y(n), up(n), down(n);
  Jacobian J;
  J.resize(n);
  std::vector<double> at = X;
  f(at.data(), y.data(), &J);
  int wrong = 0;
  for (unsigned k = 0; k < n; ++k) {
    if (static_cast<int>(k) == skip) continue;
    const double h = 1e-6 * std::max(1.0, std::fabs(X[k]));
    coretesting::residualsBeside(f, X, k, h, up, down);
    for (unsigned i : rows) {
      const double fd = (up[i] - down[i]) / (2.0 * h);
      const double ad = J.elem(static_cast<int>(i), static_cast<int>(k));
      if (std::fabs(fd - ad) > 1e-5 * (std::fabs(fd) + std::fabs(ad)) + 1e-9) {
        ++wrong;
        where += " d F[" + std::to_string(i) + "] / d X[" + std::to_string(k) + "] (" +
                 f.unknownTag(k) + "): automatic " + number(ad) + ", central differences " +
                 number(fd) + ";";
      }
    }
  }
  at = X;
  f(at.data(), y.data(), nullptr);
  return wrong;
}

}  // namespace teststreams

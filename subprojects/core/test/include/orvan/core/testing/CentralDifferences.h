#pragma once
// The evaluations of a central difference of an objective's residuals along one unknown.
#include <vector>

namespace coretesting {

// The residuals of f at X with its k-th unknown moved up by h into up and down by h into
// down (both sized to the residuals), without derivatives.
template <class Objective>
void residualsBeside(Objective& f, const std::vector<double>& X, unsigned k, double h,
                     std::vector<double>& up, std::vector<double>& down) {
  std::vector<double> Xp = X, Xm = X;
  Xp[k] += h;
  Xm[k] -= h;
  f(Xp.data(), up.data(), nullptr);
  f(Xm.data(), down.data(), nullptr);
}

}  // namespace coretesting

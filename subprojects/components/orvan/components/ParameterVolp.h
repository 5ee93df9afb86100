#pragma once
// Polynomial in the logarithm of its argument: p(x) = a0 + a1*L + ... + a(n-1)*L^(n-1)
// with L = ln x. Heat-capacity polynomial of water and the water-gas-shift constant.
#include <vector>

#include "orvan/value/ValueFwd.h"

class ParameterVolp {
public:
  ParameterVolp(double a0, double a1, double a2, double a3, double a4, double a5);
  // n coefficients, all 0; a negative n throws std::length_error.
  explicit ParameterVolp(int n);

  double& operator[](int i) { return a_[i]; }
  double operator[](int i) const { return a_[i]; }
  int size() const { return static_cast<int>(a_.size()); }

  // Needs x > 0; otherwise ErrorRunTime (a trial point of a solver may get there).
  double eval(double x) const;
  // x must be dimensionless (ErrorUnit otherwise) and positive; the result carries the
  // derivatives of x.
  Value eval(const Value& x) const;

  // Inserts a coefficient in front (a0 becomes a1, ...).
  void prepend(double a);

private:
  std::vector<double> a_;
};

#include "orvan/components/ParameterVolp.h"

#include <cmath>

#include "orvan/components/RouteSupport.h"
#include "orvan/value/Value.h"

ParameterVolp::ParameterVolp(double a0, double a1, double a2, double a3, double a4, double a5)
    : a_{a0, a1, a2, a3, a4, a5} {}

// A negative n converts to a huge size, which std::vector refuses with std::length_error.
ParameterVolp::ParameterVolp(int n) : a_(static_cast<std::size_t>(n), 0.0) {}

double ParameterVolp::eval(double x) const {
  requirePositive(x, __PRETTY_FUNCTION__, "x > 0.0");
  const double L = std::log(x);
  const int n = size();
  if (n == 0) return 0.0;
  double sum = a_[n - 1];
  for (int i = n - 2; i >= 0; --i) sum = sum * L + a_[i];  // Horner's scheme in L
  return sum;
}

Value ParameterVolp::eval(const Value& x) const {
  requirePositive(x.toDouble(), __PRETTY_FUNCTION__, "x.toDouble() > 0.0");
  const int n = size();
  Value L = log(x);  // ErrorUnit unless x is dimensionless
  if (n == 0) return Value(0.0);
  Value sum(a_[n - 1]);
  for (int i = n - 2; i >= 0; --i) {
    sum = sum * L;
    sum = sum + a_[i];
  }
  return sum;
}

void ParameterVolp::prepend(double a) { a_.insert(a_.begin(), a); }

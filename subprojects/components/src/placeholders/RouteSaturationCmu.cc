/*
 * Computes vapour pressure as exp(a - b / (T + c)) between Tlo_ and Thi_, and continues it along
 * straight lines outside. The optional derivative outputs are filled on either path.
 */
#include "orvan/components/RouteSaturationCmu.h"

#include <cmath>

#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

RouteSaturationCmu::~RouteSaturationCmu() = default;

Value RouteSaturationCmu::psat(const Value& T, double* first, double* second) const {
  // Looked up once.
  static const FixedUnit pascal("Pa");
  static const FixedUnit kelvin("K");
  static const FixedUnit slope("Pa/K");
  auto P = [this](double y) { return std::exp(a_ - b_ / (y + c_)); };
  // Outside the range: the tangent at the nearer end.
  auto tangent = [&](double x0) {
    const double P1 = P(x0);
    // Slope of the exponential at x0. Using it for the line keeps both pressure and first
    // derivative continuous at the limit, while the second derivative drops to zero.
    const double s1 = b_ * P1 / ((x0 + c_) * (x0 + c_));
    if (first) *first = s1;
    if (second) *second = 0.0;
    return pascal(P1) - (kelvin(x0) - T) * slope(s1);
  };
  if (T < kelvin(Tlo_)) return tangent(Tlo_);
  if (T > kelvin(Thi_)) return tangent(Thi_);
  const double t = T.toDouble();
  const double Pt = P(t);
  const double tc = t + c_;
  if (first) *first = b_ * Pt / (tc * tc);
  // Differentiating b*P/tc^2 once more gives b^2*P/tc^4 - 2*b*P/tc^3, factored here.
  if (second) *second = b_ * (Pt * b_ / tc - 2 * Pt) / (tc * tc * tc);
  static const Value kelvin1(1, "K");
  static const Value pascal1(1, "Pa");
  Value x = T / kelvin1;
  return pascal1 * exp(a_ - b_ / (x + c_));
}

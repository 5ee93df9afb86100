#include "orvan/components/RouteSaturationCmu.h"

#include <cmath>

#include "orvan/value/Value.h"

RouteSaturationCmu::~RouteSaturationCmu() = default;

Value RouteSaturationCmu::psat(const Value& T, double* first, double* second) const {
  auto P = [this](double y) { return std::exp(a_ - b_ / (y + c_)); };
  // Outside the range: the tangent at the nearer end.
  auto tangent = [&](double x0) {
    const double P1 = P(x0);
    const double s1 = b_ * P1 / ((x0 + c_) * (x0 + c_));
    if (first) *first = s1;
    if (second) *second = 0.0;
    return Value(P1, "Pa") - (Value(x0, "K") - T) * Value(s1, "Pa/K");
  };
  if (T < Value(Tlo_, "K")) return tangent(Tlo_);
  if (T > Value(Thi_, "K")) return tangent(Thi_);
  const double t = T.toDouble();
  const double Pt = P(t);
  const double tc = t + c_;
  if (first) *first = b_ * Pt / (tc * tc);
  if (second) *second = b_ * (Pt * b_ / tc - 2 * Pt) / (tc * tc * tc);
  Value x = T / Value(1, "K");
  return Value(1, "Pa") * exp(a_ - b_ / (x + c_));
}

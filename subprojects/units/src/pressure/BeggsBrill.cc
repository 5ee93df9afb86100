// Beggs and Brill, "A study of two-phase flow in inclined pipes", J. Petroleum Technology
// 25 (1973) 607-617, with the original flow-pattern map of that paper: the two boundaries
// L1 and L2 and three patterns, without the transition band of the later revision.
#include "orvan/units/BeggsBrill.h"

#include <cmath>

namespace BeggsBrill {

namespace {

struct Coefficients {
  double a, b, c;  // hL0 = a lambda^b / Fr^c
};
constexpr Coefficients segregatedHoldup{.a = 0.98, .b = 0.4846, .c = 0.0868};
constexpr Coefficients intermittentHoldup{.a = 0.845, .b = 0.5351, .c = 0.0173};
constexpr Coefficients distributedHoldup{.a = 1.065, .b = 0.5824, .c = 0.0609};

const Coefficients& coefficients(FlowPattern pattern) {
  switch (pattern) {
    case FlowPattern::segregated: return segregatedHoldup;
    case FlowPattern::intermittent: return intermittentHoldup;
    default: return distributedHoldup;
  }
}

// The inclination coefficient of an ascending or horizontal pipe.
Value ascendingCi(FlowPattern pattern, const Value& lambda, const Value& Fr, const Value& NLv) {
  switch (pattern) {
    case FlowPattern::segregated:
      return (One - lambda) * log(0.011 * pow(NLv, 3.539) / (pow(lambda, 3.768) * pow(Fr, 1.614)));
    case FlowPattern::intermittent:
      return (One - lambda) * log(2.96 * pow(lambda, 0.305) * pow(Fr, 0.0978) / pow(NLv, 0.4473));
    default: return Value(0.0);
  }
}

}  // namespace

std::string_view name(FlowPattern pattern) {
  switch (pattern) {
    case FlowPattern::segregated: return "segregated";
    case FlowPattern::intermittent: return "intermittent";
    default: return "distributed";
  }
}

Value boundaryL1(const Value& lambda) {
  const Value X = log(lambda);
  return exp(-4.62 + X * (-3.757 + X * (-0.481 - 0.0207 * X)));
}

Value boundaryL2(const Value& lambda) {
  const Value X = log(lambda);
  return exp(1.061 + X * (-4.602 + X * (-1.609 - 0.179 * X + 0.000635 * X * X * X)));
}

FlowPattern flowPattern(const Value& Fr, const Value& L1, const Value& L2) {
  const double fr = Fr.toDouble();
  if (fr < L1.toDouble()) return FlowPattern::segregated;
  if (fr > L1.toDouble() && fr > L2.toDouble()) return FlowPattern::distributed;
  return FlowPattern::intermittent;
}

Holdup holdup(const Value& lambda, const Value& Fr, const Value& NLv, const Value& theta) {
  Holdup r;
  r.L1 = boundaryL1(lambda);
  r.L2 = boundaryL2(lambda);
  r.pattern = flowPattern(Fr, r.L1, r.L2);
  const Coefficients& k = coefficients(r.pattern);
  r.hL0 = k.a * pow(lambda, k.b) / pow(Fr, k.c);
  r.Ci = ascendingCi(r.pattern, lambda, Fr, NLv);
  // A descending pipe has one coefficient for every pattern.
  if (theta.toDouble() < 0.0)
    r.Ci = (One - lambda) * log(4.7 * pow(NLv, 0.1244) / (pow(lambda, 0.3692) * pow(Fr, 0.5056)));
  if (r.Ci.toDouble() < 0.0) r.Ci = Zero;
  if (r.hL0.toDouble() < lambda.toDouble()) r.hL0 = lambda;
  const Value s18 = sin(1.8 * theta);
  r.psi = One + r.Ci * (s18 - (One / 3.0) * (s18 * s18 * s18));
  r.hL = r.hL0 * r.psi;
  if (r.hL.toDouble() > 1.0) r.hL = One;
  if (r.hL.toDouble() < 0.0) r.hL = Zero;
  return r;
}

Value frictionExponent(const Value& y) {
  const double yy = y.toDouble();
  if (1.0 < yy && yy < 1.2) return log(2.2 * y - 1.2);
  const Value ly = log(y);
  const Value ly2 = ly * ly;
  return ly / (-0.0523 + 3.182 * ly - 0.8725 * ly2 + 0.01853 * (ly2 * ly2));
}

Value frictionExponent(const Value& lambda, const Value& hL) {
  if (hL.toDouble() <= 0.0) return Value(0.0);
  return frictionExponent(lambda / hL / hL);
}

}  // namespace BeggsBrill

#pragma once
// The Beggs-Brill correlation for gas-liquid flow in an inclined pipe, as functions of its
// dimensionless inputs so that each step can be checked by itself: the flow-pattern map
// (boundaries L1 and L2 against the mixture Froude number), the horizontal holdup of each
// pattern with its inclination correction, and the exponent S of the two-phase friction
// ratio f / fns = exp(S).
#include <string_view>

#include "orvan/value/Value.h"

namespace BeggsBrill {

enum class FlowPattern { segregated, intermittent, distributed };

// "segregated", "intermittent" or "distributed".
std::string_view name(FlowPattern pattern);

// Flow-pattern boundaries as functions of the input liquid fraction lambda.
Value boundaryL1(const Value& lambda);
Value boundaryL2(const Value& lambda);
// Fr < L1 segregated; Fr above both distributed; everything else intermittent.
FlowPattern flowPattern(const Value& Fr, const Value& L1, const Value& L2);

struct Holdup {
  FlowPattern pattern;
  Value L1, L2;
  Value hL0;  // horizontal holdup, not below lambda
  Value Ci;   // inclination coefficient, not below 0
  Value psi;  // inclination correction
  Value hL;   // liquid holdup hL0 * psi, limited to 0 .. 1
};

// lambda: input liquid fraction; Fr: mixture Froude number v^2 / (g D); NLv: liquid velocity
// number; theta: inclination in radians, positive when ascending.
Holdup holdup(const Value& lambda, const Value& Fr, const Value& NLv, const Value& theta);

// S as a function of y = lambda / hL^2.
Value frictionExponent(const Value& y);
// S for a holdup: a holdup of 0 takes the limit S = 0 (f = fns) instead of dividing by 0.
Value frictionExponent(const Value& lambda, const Value& hL);

}  // namespace BeggsBrill

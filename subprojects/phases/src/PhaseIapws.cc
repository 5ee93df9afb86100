/*
 * Gives the delta bounds by phase type: liquid gets deltalm() to deltaLiquidMaximum, vapor zero to
 * deltavm(), any other type zero to deltaLiquidMaximum.
 */
#include "orvan/phases/PhaseIapws.h"

namespace Phase {

Iapws::Iapws() : delta_(0.0) {}

Iapws::~Iapws() = default;

const double& Iapws::lowerBound(Orvan::Utility::PhaseType type) const {
  return type == Orvan::Utility::PhaseType::liquid ? deltalm() : zero;
}

const double& Iapws::upperBound(Orvan::Utility::PhaseType type) const {
  return type == Orvan::Utility::PhaseType::vapor ? deltavm() : deltaLiquidMaximum;
}

}  // namespace Phase

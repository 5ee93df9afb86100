/*
 * Gives the density search range for each phase type; a type other than liquid or vapor gets the
 * full span from zero to deltaLiquidMaximum.
 */
#include "orvan/phases/IapwsInterface.h"

namespace Phase {

IapwsInterface::IapwsInterface() : delta_(0.0) {}

IapwsInterface::~IapwsInterface() = default;

const double& IapwsInterface::lowerBound(Orvan::Utility::PhaseType type) const {
  return type == Orvan::Utility::PhaseType::liquid ? liquidLower_ : zero;
}

const double& IapwsInterface::upperBound(Orvan::Utility::PhaseType type) const {
  return type == Orvan::Utility::PhaseType::vapor ? vaporUpper_ : deltaLiquidMaximum;
}

// As a fluid, liquid and vapor share the full range; otherwise deltalm and deltavm bound them.
void IapwsInterface::rangeAsFluid(bool fluid) {
  liquidLower_ = fluid ? 0.0 : deltalm();
  vaporUpper_ = fluid ? deltaLiquidMaximum : deltavm();
}

}  // namespace Phase

#include "orvan/phases/IapwsInterface.h"

namespace Phase {

IapwsInterface::IapwsInterface() : delta_(0.0) {}

IapwsInterface::~IapwsInterface() = default;

const double& IapwsInterface::lowerBound(Orvan::Utility::PhaseType type) const {
  return type == Orvan::Utility::PhaseType::liquid ? deltalm() : zero;
}

const double& IapwsInterface::upperBound(Orvan::Utility::PhaseType type) const {
  return type == Orvan::Utility::PhaseType::vapor ? deltavm() : deltaLiquidMaximum;
}

}  // namespace Phase

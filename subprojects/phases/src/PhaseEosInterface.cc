#include "orvan/phases/PhaseEosInterface.h"

namespace Phase {

EosInterface::EosInterface() : Pcalc_(P0) {}

EosInterface::~EosInterface() = default;

const double& EosInterface::lowerBound(Orvan::Utility::PhaseType type) const {
  return type == Orvan::Utility::PhaseType::liquid ? betalm_ : zero;
}

const double& EosInterface::upperBound(Orvan::Utility::PhaseType type) const {
  return type == Orvan::Utility::PhaseType::vapor ? betavm_ : one;
}

}  // namespace Phase

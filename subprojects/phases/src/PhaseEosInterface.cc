#include "orvan/phases/PhaseEosInterface.h"

namespace Phase {

EosInterface::EosInterface() : Pcalc_(P0) {}

EosInterface::~EosInterface() = default;

}  // namespace Phase

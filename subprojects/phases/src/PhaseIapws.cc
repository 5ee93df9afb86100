#include "orvan/phases/PhaseIapws.h"

namespace Phase {

Iapws::Iapws() : delta_(0.0) {}

Iapws::~Iapws() = default;

}  // namespace Phase

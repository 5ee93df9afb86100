/*
 * Instantiates the Kwong-Redlich-Soave equation of state and the generic phase over it, and
 * defines the phase's type string.
 */
#include "EosDefinitions.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/phases/PhaseGenericDefinitions.h"

template class Phase::Eos<Phase::EosCubic::KwongRedlichSoave>;

template <>
const std::string PhaseKwongRedlichSoave::type_{PhaseKwongRedlichSoave::typeName};

template class PhaseGeneric<Phase::Eos<Phase::EosCubic::KwongRedlichSoave>>;

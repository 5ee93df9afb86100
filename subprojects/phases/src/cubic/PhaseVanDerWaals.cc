/*
 * Instantiates the Van der Waals equation of state with its generic phase, and defines that
 * phase's type string.
 */
#include "EosDefinitions.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/phases/PhaseGenericDefinitions.h"

template class Phase::Eos<Phase::EosCubic::VanDerWaals>;

template <>
const std::string PhaseVanDerWaals::type_{PhaseVanDerWaals::typeName};

template class PhaseGeneric<Phase::Eos<Phase::EosCubic::VanDerWaals>>;

/*
 * Instantiates the Peng-Robinson equation of state with its generic phase, and defines that
 * phase's type string.
 */
#include "EosDefinitions.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/phases/PhaseGenericDefinitions.h"

template class Phase::Eos<Phase::EosCubic::PengRobinson>;

template <>
const std::string PhasePengRobinson::type_{PhasePengRobinson::typeName};

template class PhaseGeneric<Phase::Eos<Phase::EosCubic::PengRobinson>>;

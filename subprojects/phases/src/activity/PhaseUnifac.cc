/*
 * Defines type_ for both phase templates on Unifac and instantiates their members here, with the
 * specialisations ahead of the instantiations as C++ requires.
 */
#include "orvan/phases/PhaseUnifac.h"
#include "orvan/phases/PhaseGenericDefinitions.h"

template <>
const std::string PhaseGeneric<Phase::Activity::Unifac>::type_{
    PhaseGeneric<Phase::Activity::Unifac>::typeName};
template <>
const std::string PhaseActivity<Phase::Activity::Unifac>::type_{
    PhaseActivity<Phase::Activity::Unifac>::typeName};

template class PhaseGeneric<Phase::Activity::Unifac>;
template class PhaseActivity<Phase::Activity::Unifac>;

/*
 * Instantiates the generic phase for Pcsaft, after specialising its type_ string.
 */
#include "orvan/phases/PhasePcsaft.h"

#include "orvan/phases/PhaseGenericDefinitions.h"

template <>
const std::string PhasePcsaft::type_{PhasePcsaft::typeName};

template class PhaseGeneric<Phase::Pcsaft>;

/*
 * Specializes the type string first, then instantiates the phase template for GERG2004.
 */
#include "orvan/phases/PhaseGerg2004.h"

#include "orvan/phases/PhaseCubic.h"
#include "orvan/phases/PhaseGenericDefinitions.h"

template <>
const std::string PhaseGerg2004::type_{PhaseGerg2004::typeName};

template class PhaseGeneric<Phase::Gerg2004>;

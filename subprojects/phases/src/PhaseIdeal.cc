/*
 * Instantiates PhaseGeneric for Phase::Ideal, after specializing its type_ string as the language
 * requires.
 */
#include "orvan/phases/PhaseIdeal.h"

#include "orvan/phases/PhaseGenericDefinitions.h"

template <>
const std::string PhaseGeneric<Phase::Ideal>::type_{PhaseGeneric<Phase::Ideal>::typeName};

template class PhaseGeneric<Phase::Ideal>;

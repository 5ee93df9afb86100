/*
 * Instantiates the generic phase template for IAPWS-95 and defines its type string.
 */
#include "orvan/phases/PhaseIapws.h"

#include "orvan/phases/PhaseGenericDefinitions.h"

template <>
const std::string PhaseIapws::type_{PhaseIapws::typeName};

template class PhaseGeneric<Phase::Iapws>;

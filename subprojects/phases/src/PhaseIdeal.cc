#include "PhaseIdeal.h"

#include "PhaseGenericDefinitions.h"

template <>
const std::string PhaseGeneric<Phase::Ideal>::type_ = "PhaseIdeal";

template class PhaseGeneric<Phase::Ideal>;

#pragma once
// The ideal phase: PhaseGeneric over the ideal model, registered as "PhaseIdeal" and as
// "PhaseIdeal<vapor>", "PhaseIdeal<liquid>", "PhaseIdeal<solid>".
#include "orvan/phases/Ideal.h"
#include "orvan/phases/PhaseGeneric.h"

template <>
const std::string PhaseGeneric<Phase::Ideal>::type_;
extern template class PhaseGeneric<Phase::Ideal>;

using PhaseIdeal = PhaseGeneric<Phase::Ideal>;

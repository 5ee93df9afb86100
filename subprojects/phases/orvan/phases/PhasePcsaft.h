#pragma once
// The phase over the PC-SAFT model, registered as "PhasePcsaft" with "<vapor>" and
// "<liquid>".
#include "orvan/phases/Pcsaft.h"
#include "orvan/phases/PhaseGeneric.h"

using PhasePcsaft = PhaseGeneric<Phase::Pcsaft>;

template <>
const std::string PhasePcsaft::type_;

extern template class PhaseGeneric<Phase::Pcsaft>;

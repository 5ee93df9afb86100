#pragma once
// The phase over the GERG-2004 model, registered as "PhaseGerg2004" with "<vapor>" and
// "<liquid>".
#include "orvan/phases/Gerg2004.h"
#include "orvan/phases/PhaseGeneric.h"

using PhaseGerg2004 = PhaseGeneric<Phase::Gerg2004>;

template <>
const std::string PhaseGerg2004::type_;

extern template class PhaseGeneric<Phase::Gerg2004>;

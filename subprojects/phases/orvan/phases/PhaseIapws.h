#pragma once
// The water and steam phase: PhaseGeneric over the IAPWS-95 model, registered as
// "PhaseIapws" and as "PhaseIapws<vapor>", "PhaseIapws<liquid>".
#include "orvan/phases/Iapws.h"
#include "orvan/phases/PhaseGeneric.h"

template <>
const std::string PhaseGeneric<Phase::Iapws>::type_;
extern template class PhaseGeneric<Phase::Iapws>;

using PhaseIapws = PhaseGeneric<Phase::Iapws>;

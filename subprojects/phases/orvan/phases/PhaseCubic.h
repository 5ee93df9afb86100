#pragma once
// The phases over the cubic equations of state: PhaseGeneric over Phase::Eos<E>,
// registered as "PhaseVanDerWaals", "PhasePengRobinson" and "PhaseKwongRedlichSoave", each
// also with "<vapor>" and "<liquid>". Each form is instantiated once, in its own file.
#include "orvan/phases/Eos.h"
#include "orvan/phases/EosCubic.h"
#include "orvan/phases/PhaseGeneric.h"

extern template class Phase::Eos<Phase::EosCubic::VanDerWaals>;
extern template class Phase::Eos<Phase::EosCubic::KwongRedlichSoave>;
extern template class Phase::Eos<Phase::EosCubic::PengRobinson>;

using PhaseVanDerWaals = PhaseGeneric<Phase::Eos<Phase::EosCubic::VanDerWaals>>;
using PhaseKwongRedlichSoave = PhaseGeneric<Phase::Eos<Phase::EosCubic::KwongRedlichSoave>>;
using PhasePengRobinson = PhaseGeneric<Phase::Eos<Phase::EosCubic::PengRobinson>>;

template <>
const std::string PhaseVanDerWaals::type_;
template <>
const std::string PhaseKwongRedlichSoave::type_;
template <>
const std::string PhasePengRobinson::type_;

extern template class PhaseGeneric<Phase::Eos<Phase::EosCubic::VanDerWaals>>;
extern template class PhaseGeneric<Phase::Eos<Phase::EosCubic::KwongRedlichSoave>>;
extern template class PhaseGeneric<Phase::Eos<Phase::EosCubic::PengRobinson>>;

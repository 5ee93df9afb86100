#pragma once
// The UNIFAC phase, registered as "PhaseUnifac", instantiated once in PhaseUnifac.cc.
#include "orvan/phases/ActivityUnifac.h"
#include "orvan/phases/PhaseActivity.h"

template <>
const std::string PhaseGeneric<Phase::Activity::Unifac>::type_;
template <>
const std::string PhaseActivity<Phase::Activity::Unifac>::type_;

extern template class PhaseGeneric<Phase::Activity::Unifac>;
extern template class PhaseActivity<Phase::Activity::Unifac>;

using PhaseUnifac = PhaseActivity<Phase::Activity::Unifac>;

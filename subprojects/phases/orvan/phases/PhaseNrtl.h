#pragma once
// The NRTL phases, registered as "PhaseNrtl1" and "PhaseNrtl2". Each form is instantiated
// once, in its own file (PhaseNrtl1.cc, PhaseNrtl2.cc).
#include "orvan/phases/ActivityNrtl.h"
#include "orvan/phases/PhaseActivity.h"

template <>
const std::string PhaseGeneric<Phase::Activity::Nrtl1>::type_;
template <>
const std::string PhaseGeneric<Phase::Activity::Nrtl2>::type_;
template <>
const std::string PhaseActivity<Phase::Activity::Nrtl1>::type_;
template <>
const std::string PhaseActivity<Phase::Activity::Nrtl2>::type_;

extern template class PhaseGeneric<Phase::Activity::Nrtl1>;
extern template class PhaseGeneric<Phase::Activity::Nrtl2>;
extern template class PhaseActivity<Phase::Activity::Nrtl1>;
extern template class PhaseActivity<Phase::Activity::Nrtl2>;

using PhaseNrtl1 = PhaseActivity<Phase::Activity::Nrtl1>;
using PhaseNrtl2 = PhaseActivity<Phase::Activity::Nrtl2>;

/*
 * Defines type_ for both phase templates on Nrtl2, then instantiates them; the specialisations
 * must precede the instantiations that use them.
 */
#include "orvan/phases/PhaseGenericDefinitions.h"
#include "orvan/phases/PhaseNrtl.h"

template <>
const std::string PhaseGeneric<Phase::Activity::Nrtl2>::type_{
    PhaseGeneric<Phase::Activity::Nrtl2>::typeName};
template <>
const std::string PhaseActivity<Phase::Activity::Nrtl2>::type_{
    PhaseActivity<Phase::Activity::Nrtl2>::typeName};

template class PhaseGeneric<Phase::Activity::Nrtl2>;
template class PhaseActivity<Phase::Activity::Nrtl2>;

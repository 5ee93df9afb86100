#include "TestStreams.h"

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/StringOption.h"
#include "orvan/phases/PhaseGenericDefinitions.h"

// Both specialisations of type_ have to stand before the explicit instantiations below, which
// would otherwise use the primary template's member.
template <>
const std::string PhaseGeneric<teststreams::FakeEos>::type_{teststreams::FakeEos::phaseTypeName};
template <>
const std::string PhaseGeneric<teststreams::FakeIapws>::type_{
    teststreams::FakeIapws::phaseTypeName};
template class PhaseGeneric<teststreams::FakeEos>;
template class PhaseGeneric<teststreams::FakeIapws>;

namespace teststreams {

namespace {

template <class T>
void registerWithAliases() {
  using Phase = PhaseGeneric<T>;
  NodeFactory::registerClass<Phase>({.description = "test phase",
                                     .category = "phase",
                                     .stringOptions = {Orvan::Persistency::StringOption(
                                         "typeP", "phase type", "vapor", "phaseTypeEnum")}});
  for (const char* type : {"vapor", "liquid"})
    NodeFactory::registerPreset<Phase>(
        std::string(Phase::typeName) + "<" + type + ">",
        {.description = "test phase", .fixed = Orvan::Persistency::Defaults()("typeP", type)});
}

}  // namespace

void registerTestPhases() {
  // The initialiser runs on the first call alone, so any number of fixtures may call this without
  // registering a name twice.
  static const bool registered = [] {
    registerWithAliases<FakeEos>();
    registerWithAliases<FakeIapws>();
    return true;
  }();
  (void)registered;
}

}  // namespace teststreams

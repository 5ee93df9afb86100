#include "TestStreams.h"

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/PhaseGenericDefinitions.h"
#include "orvan/persistency/StringOption.h"

template <>
const std::string PhaseGeneric<teststreams::FakeEos>::type_ = "PhaseTestEos";
template <>
const std::string PhaseGeneric<teststreams::FakeIapws>::type_ = "PhaseTestIapws";
template class PhaseGeneric<teststreams::FakeEos>;
template class PhaseGeneric<teststreams::FakeIapws>;

namespace teststreams {

namespace {

template <class T>
void registerWithAliases(const std::string& name) {
  NodeFactory::registerType<PhaseGeneric<T>>(
      name, "test phase", "phase", false, {},
      {Orvan::Persistency::StringOption("typeP", "phase type", "vapor", "phaseTypeEnum")}, {}, "",
      100, 100);
  for (const char* type : {"vapor", "liquid"})
    NodeFactory().registerAlias(name, name + "<" + type + ">", "test phase",
                                Orvan::Persistency::Defaults()("typeP", type), "", 100, 100);
}

}  // namespace

void registerTestPhases() {
  static const bool registered = [] {
    registerWithAliases<FakeEos>("PhaseTestEos");
    registerWithAliases<FakeIapws>("PhaseTestIapws");
    return true;
  }();
  (void)registered;
}

}  // namespace teststreams

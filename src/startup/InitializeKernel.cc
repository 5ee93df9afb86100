#include <memory>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/core/Enumerator.h"
#include "orvan/core/OrvanInitializer.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/user/KernelInformation.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Option.h"
#include "startup/Kernel.h"
#include "startup/KernelTypes.h"
#include "startup/MembraneTypes.h"

namespace {

// What has been done once for the process and must not be done again: the registry
// refuses a second registration, and the descriptor's lists only grow.
bool typesRegistered = false;
bool published = false;

template <class C, class... A>
void addComponent(A&&... arguments) {
  auto component = std::make_unique<C>(std::forward<A>(arguments)...);
  components.addcomp(component.get());  // owns it from here on
  component.release();
}

void fillComponents() {
  components.clear();
  addComponent<purecomps::CO2>("CO2", true);
  addComponent<purecomps::methane>("CH4");
  addComponent<purecomps::water>("H2O");
  addComponent<purecomps::N2>("N2", true);
  addComponent<purecomps::O2>("O2", true);
}

// Each option is described as its type is registered.
void publishEnumerators() {
  for (const Orvan::Kernel::MembraneEnumerator& row : Orvan::Kernel::membraneEnumerators()) {
    Orvan::Core::Enumerator enumerator{std::string(row.name), std::string(row.description)};
    for (std::string_view option : row.options) {
      const std::string name(option);
      enumerator.addOption(
          Orvan::Utility::Option(name, NodeFactory().typeDescriptor(name).description));
    }
    Orvan::User::addEnumerator(enumerator);
  }
}

}  // namespace

void initializeKernel() try {
  if (!initializeOrvan()) return;
  if (!typesRegistered) {
    Orvan::Kernel::registerKernelTypes();
    typesRegistered = true;
  }
  fillComponents();
  if (!published) {
    Orvan::User::addLocale("en");
    publishEnumerators();
    published = true;
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void uninitializeKernel() {
  if (uninitializeOrvan()) components.clear();
}

#pragma once
// The one way a test puts components into the process-wide list: a guard that starts from
// an empty list, installs the test's components and empties the list again when it goes,
// also when an assertion fails or an exception passes, so no test sees another's list.
// Hold it for the test's duration, as a fixture member or a local at the top of a test;
// helpers that build a test's list hand it to install().
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"

namespace orvantesting {

class ScopedComponents {
public:
  ScopedComponents() { components.clear(); }
  // The list takes ownership of the components, in this order.
  ScopedComponents(std::initializer_list<ComponentGeneric*> list) : ScopedComponents() {
    install(std::vector<ComponentGeneric*>(list));
  }
  ~ScopedComponents() { components.clear(); }
  ScopedComponents(const ScopedComponents&) = delete;
  ScopedComponents& operator=(const ScopedComponents&) = delete;

  // Replaces the installed components by these; the list takes ownership.
  static void install(const std::vector<ComponentGeneric*>& list) {
    components.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
      try {
        components.addcomp(list[i]);
      } catch (...) {
        // A refused component stays with us: free it and those not yet handed over.
        for (std::size_t j = i; j < list.size(); ++j) delete list[j];
        throw;
      }
    }
  }
};

}  // namespace orvantesting

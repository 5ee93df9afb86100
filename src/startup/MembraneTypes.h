#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Orvan::Kernel {

// The kernel's enumerators of membrane model types: which registered membrane types a
// flowsheet's type option may name. One table serves both the published enumerators
// (initializeKernel) and the check of a new flowsheet's option, so that what is offered
// and what is accepted cannot drift apart.
struct MembraneEnumerator {
  std::string_view name;
  std::string_view description;
  std::span<const std::string_view> options;  // registered type names, in published order
};

// "MembraneType1", "MembraneType2", "MembraneTypeCounterFlow", in published order.
std::span<const MembraneEnumerator> membraneEnumerators();

// The enumerator of that name; null when there is none.
const MembraneEnumerator* membraneEnumerator(std::string_view name);

// Whether type is one of the enumerator's options (exact text).
bool isMembraneOption(std::string_view enumerator, std::string_view type);

// Refuses, with ErrorRunTime thrown as by `function`, a value of the string option
// `option` that is not one of the enumerator's options. A flowsheet calls it before it
// creates any child: a type outside the list (another flowsheet, the flowsheet itself)
// would otherwise be built as its unit.
void requireMembraneOption(const char* function, std::string_view enumerator,
                           const std::string& option, const std::string& type);

}  // namespace Orvan::Kernel

#include "membranes/MembraneShared.h"

#include <algorithm>

#include "orvan/core/Model.h"
#include "orvan/value/Printed.h"

// Without the blank a dimensionless value ends with.
std::string MembraneShared::shown(const Value& v) {
  std::string text = ::printed(v);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string MembraneShared::constructorSignature(std::string_view name) {
  const std::string n(name);
  return n + "::" + n +
         "(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, Persistent*)";
}

std::string MembraneShared::signature_(const char* prefix, const char* function) const {
  return std::string(prefix) + name_ + "::" + function;
}

void MembraneShared::restoreWarnings_(Model& unit) const {
  for (const std::string& warning : preWarnings_)
    if (std::find(unit.warnings.value.begin(), unit.warnings.value.end(), warning) ==
        unit.warnings.value.end())
      unit.setWarning(warning);
}

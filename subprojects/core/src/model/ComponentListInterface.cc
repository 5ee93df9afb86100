/*
 * Holds the component count and a non-owning pointer to the installed component list, which
 * componentList turns into a reference or an exception.
 */
#include "orvan/core/ComponentListInterface.h"

#include "orvan/utility/Error.h"

std::int32_t NCOMPONENTS = 0;

namespace {
constinit ComponentListInterface* installed = nullptr;
}

ComponentListInterface::~ComponentListInterface() = default;

ComponentListInterface* installedComponentList() { return installed; }

void installComponentList(ComponentListInterface* list) { installed = list; }

// A list that has already been replaced leaves its successor installed.
void uninstallComponentList(const ComponentListInterface* list) {
  if (installed == list) installed = nullptr;
}

ComponentListInterface& componentList(const char* function) {
  if (!installed) throw ErrorRunTime(function, "no component list installed");
  return *installed;
}

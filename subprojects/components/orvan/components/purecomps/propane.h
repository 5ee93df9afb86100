/*
 * Declares propane as a DIPPR component built from just a name.
 */
#pragma once
// Propane.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class propane : public ComponentDippr {
public:
  explicit propane(std::string name);
};

}  // namespace purecomps

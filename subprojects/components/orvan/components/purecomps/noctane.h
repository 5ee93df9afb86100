/*
 * Declares n-octane as a DIPPR component that a caller constructs by name.
 */
#pragma once
// n-Octane.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class noctane : public ComponentDippr {
public:
  explicit noctane(std::string name);
};

}  // namespace purecomps

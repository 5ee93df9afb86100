#pragma once
// Sodium sulfate, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class Na2SO4 : public ComponentSolid {
public:
  explicit Na2SO4(std::string name);
};

}  // namespace purecomps

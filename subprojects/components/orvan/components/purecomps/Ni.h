#pragma once
// Nickel, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class Ni : public ComponentSolid {
public:
  explicit Ni(std::string name);
};

}  // namespace purecomps

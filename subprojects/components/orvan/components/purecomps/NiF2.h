#pragma once
// Nickel fluoride, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class NiF2 : public ComponentSolid {
public:
  explicit NiF2(std::string name);
};

}  // namespace purecomps

#pragma once
// Ash, the mineral fraction of foods, a pseudo-component of the molar mass of water.
#include <string>

#include "orvan/components/ComponentBiochem.h"

namespace purecomps {

class Ashes : public ComponentBiochem {
public:
  explicit Ashes(std::string name);
};

}  // namespace purecomps

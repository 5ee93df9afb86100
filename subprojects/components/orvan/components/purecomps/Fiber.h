#pragma once
// Fibre, a food pseudo-component of the molar mass of water; its heat capacity is that of
// carbohydrate.
#include <string>

#include "orvan/components/ComponentBiochem.h"

namespace purecomps {

class Fiber : public ComponentBiochem {
public:
  explicit Fiber(std::string name);
};

}  // namespace purecomps

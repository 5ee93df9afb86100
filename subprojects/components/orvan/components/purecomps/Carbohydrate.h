#pragma once
// Carbohydrate, a food pseudo-component of the molar mass of water.
#include <string>

#include "orvan/components/ComponentBiochem.h"

namespace purecomps {

class Carbohydrate : public ComponentBiochem {
public:
  explicit Carbohydrate(std::string name);
};

}  // namespace purecomps

#pragma once
// Lipid (fat), a food pseudo-component of the molar mass of water.
#include <string>

#include "orvan/components/ComponentBiochem.h"

namespace purecomps {

class Lipid : public ComponentBiochem {
public:
  explicit Lipid(std::string name);
};

}  // namespace purecomps

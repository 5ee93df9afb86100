#pragma once
// Protein, a food pseudo-component of the molar mass of water.
#include <string>

#include "orvan/components/ComponentBiochem.h"

namespace purecomps {

class Protein : public ComponentBiochem {
public:
  explicit Protein(std::string name);
};

}  // namespace purecomps

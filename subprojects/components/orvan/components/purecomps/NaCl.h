#pragma once
// Sodium chloride, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class NaCl : public ComponentSolid {
public:
  explicit NaCl(std::string name);
};

}  // namespace purecomps

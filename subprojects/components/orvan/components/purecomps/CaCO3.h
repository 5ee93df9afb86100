#pragma once
// Calcium carbonate, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class CaCO3 : public ComponentSolid {
public:
  explicit CaCO3(std::string name);
};

}  // namespace purecomps

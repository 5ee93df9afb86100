#pragma once
// Calcium fluoride, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class CaF2 : public ComponentSolid {
public:
  explicit CaF2(std::string name);
};

}  // namespace purecomps

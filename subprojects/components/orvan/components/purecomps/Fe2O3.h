#pragma once
// Iron(III) oxide, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class Fe2O3 : public ComponentSolid {
public:
  explicit Fe2O3(std::string name);
};

}  // namespace purecomps

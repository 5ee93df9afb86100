#pragma once
// Iron(II) chloride, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class FeCl2 : public ComponentSolid {
public:
  explicit FeCl2(std::string name);
};

}  // namespace purecomps

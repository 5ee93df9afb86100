#pragma once
// Iron(II) fluoride, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class FeF2 : public ComponentSolid {
public:
  explicit FeF2(std::string name);
};

}  // namespace purecomps

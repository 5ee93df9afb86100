#pragma once
// Zinc chloride, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class ZnCl2 : public ComponentSolid {
public:
  explicit ZnCl2(std::string name);
};

}  // namespace purecomps

#pragma once
// Calcium chloride, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class CaCl2 : public ComponentSolid {
public:
  explicit CaCl2(std::string name);
};

}  // namespace purecomps

#pragma once
// Calcium hydroxide, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class CaO2H2 : public ComponentSolid {
public:
  explicit CaO2H2(std::string name);
};

}  // namespace purecomps

#pragma once
// Sodium hydroxide, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class NaOH : public ComponentSolid {
public:
  explicit NaOH(std::string name);
};

}  // namespace purecomps

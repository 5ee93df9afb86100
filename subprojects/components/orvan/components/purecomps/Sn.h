#pragma once
// Tin, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class Sn : public ComponentSolid {
public:
  explicit Sn(std::string name);
};

}  // namespace purecomps

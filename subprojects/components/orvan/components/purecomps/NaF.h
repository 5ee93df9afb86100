#pragma once
// Sodium fluoride, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class NaF : public ComponentSolid {
public:
  explicit NaF(std::string name);
};

}  // namespace purecomps

#pragma once
// Zinc sulfate, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class ZnSO4 : public ComponentSolid {
public:
  explicit ZnSO4(std::string name);
};

}  // namespace purecomps

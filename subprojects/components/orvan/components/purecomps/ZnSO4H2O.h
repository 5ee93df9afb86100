#pragma once
// Zinc sulfate monohydrate, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class ZnSO4H2O : public ComponentSolid {
public:
  explicit ZnSO4H2O(std::string name);
};

}  // namespace purecomps

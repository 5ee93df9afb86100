#pragma once
// Tin(II) oxide, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class SnO : public ComponentSolid {
public:
  explicit SnO(std::string name);
};

}  // namespace purecomps

#pragma once
// Carbon (graphite), solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class carbon : public ComponentSolid {
public:
  explicit carbon(std::string name);
};

}  // namespace purecomps

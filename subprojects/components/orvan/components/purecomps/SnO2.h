#pragma once
// Tin(IV) oxide, solid.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class SnO2 : public ComponentSolid {
public:
  explicit SnO2(std::string name);
};

}  // namespace purecomps

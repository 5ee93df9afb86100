#pragma once
// A sodium salt known by its molar mass; its heats are those of tin(IV) oxide.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class Na2Hs : public ComponentSolid {
public:
  explicit Na2Hs(std::string name);
};

}  // namespace purecomps

#pragma once
// A zinc salt known by its molar mass; its heats are those of tin(IV) oxide.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class ZnHs : public ComponentSolid {
public:
  explicit ZnHs(std::string name);
};

}  // namespace purecomps

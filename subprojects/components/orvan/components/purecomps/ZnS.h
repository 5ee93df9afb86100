#pragma once
// A solid of the literal molar mass 232.099 kg/kmol; its heats are those of tin(IV) oxide.
#include <string>

#include "orvan/components/ComponentSolid.h"

namespace purecomps {

class ZnS : public ComponentSolid {
public:
  explicit ZnS(std::string name);
};

}  // namespace purecomps

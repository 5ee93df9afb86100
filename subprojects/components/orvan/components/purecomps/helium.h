#pragma once
// Helium, with a constant ideal-gas heat capacity; its vapour pressure covers 1.76 K to
// its Tc of 5.2 K. No Henry data, so not a dissolved gas.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class helium : public ComponentDippr {
public:
  explicit helium(std::string name);
};

}  // namespace purecomps

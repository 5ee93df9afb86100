#pragma once
// Hydrogen; with henry, dissolved in water by Henry's law instead of evaporating.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class H2 : public ComponentDippr {
public:
  H2(std::string name, bool henry);
};

}  // namespace purecomps

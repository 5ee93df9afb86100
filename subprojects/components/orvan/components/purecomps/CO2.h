#pragma once
// Carbon dioxide; with henry, dissolved in water by Henry's law instead of evaporating.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class CO2 : public ComponentDippr {
public:
  CO2(std::string name, bool henry);
};

}  // namespace purecomps

#pragma once
// Oxygen; with henry, dissolved in water by Henry's law instead of evaporating.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class O2 : public ComponentDippr {
public:
  O2(std::string name, bool henry);
};

}  // namespace purecomps

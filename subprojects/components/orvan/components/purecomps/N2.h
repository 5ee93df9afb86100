#pragma once
// Nitrogen; with henry, dissolved in water by Henry's law instead of evaporating.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class N2 : public ComponentDippr {
public:
  N2(std::string name, bool henry);
};

}  // namespace purecomps

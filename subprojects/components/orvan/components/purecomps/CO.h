#pragma once
// Carbon monoxide; with henry, dissolved in water by Henry's law instead of evaporating.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class CO : public ComponentDippr {
public:
  CO(std::string name, bool henry);
};

}  // namespace purecomps

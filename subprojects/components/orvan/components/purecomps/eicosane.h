#pragma once
// n-Eicosane, with a literal molar mass.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class eicosane : public ComponentDippr {
public:
  explicit eicosane(std::string name);
};

}  // namespace purecomps

#pragma once
// 1-Hexene, with a literal molar mass.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class hexene : public ComponentDippr {
public:
  explicit hexene(std::string name);
};

}  // namespace purecomps

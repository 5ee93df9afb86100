#pragma once
// n-Hexane. Its vapour-pressure set ends at Tc a little above Pc.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class nhexane : public ComponentDippr {
public:
  explicit nhexane(std::string name);
};

}  // namespace purecomps

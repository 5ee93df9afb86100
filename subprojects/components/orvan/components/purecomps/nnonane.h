#pragma once
// n-Nonane. Its vapour-pressure set ends at Tc a little above Pc.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class nnonane : public ComponentDippr {
public:
  explicit nnonane(std::string name);
};

}  // namespace purecomps

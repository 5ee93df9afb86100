#pragma once
// n-Butanol. Its surface-tension exponent is near zero, so the surface tension stays
// close to c1 over the set.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class BuOH : public ComponentDippr {
public:
  explicit BuOH(std::string name);
};

}  // namespace purecomps

#pragma once
// n-Butanol. Its surface-tension set is a polynomial in T.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class BuOH : public ComponentDippr {
public:
  explicit BuOH(std::string name);
};

}  // namespace purecomps

#pragma once
// Methanol. Its surface-tension exponent is near zero, so the surface tension stays
// close to c1 over the set.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class methanol : public ComponentDippr {
public:
  explicit methanol(std::string name);
};

}  // namespace purecomps

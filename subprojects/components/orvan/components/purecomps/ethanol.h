#pragma once
// Ethanol, the one alcohol with a diffusion volume. Its surface-tension exponent is
// near zero, so the surface tension stays close to c1 over the set.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class ethanol : public ComponentDippr {
public:
  explicit ethanol(std::string name);
};

}  // namespace purecomps

#pragma once
// Ethanol, the one alcohol with a diffusion volume. Its surface-tension set is a
// polynomial in T.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class ethanol : public ComponentDippr {
public:
  explicit ethanol(std::string name);
};

}  // namespace purecomps

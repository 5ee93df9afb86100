#pragma once
// Ethyl acetate, with a diffusion volume.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class etylacetate : public ComponentDippr {
public:
  explicit etylacetate(std::string name);
};

}  // namespace purecomps

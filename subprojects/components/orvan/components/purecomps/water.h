#pragma once
// Water: the held-route DIPPR kind, with its heat capacity from a polynomial in ln T
// and its liquid density from the built-in water correlation. No Henry data.
#include <string>

#include "orvan/components/ComponentPdippr.h"

namespace purecomps {

class water : public ComponentPdippr {
public:
  explicit water(std::string name);
};

}  // namespace purecomps

#pragma once
// Iron(II) oxide: solid up to 1650 K, liquid above.
#include <string>

#include "orvan/components/ComponentBkk.h"

namespace purecomps {

class FeO : public ComponentBkk {
public:
  explicit FeO(std::string name);
};

}  // namespace purecomps

#pragma once
// Calcium oxide: solid up to 3200 K, liquid above.
#include <string>

#include "orvan/components/ComponentBkk.h"

namespace purecomps {

class CaO : public ComponentBkk {
public:
  explicit CaO(std::string name);
};

}  // namespace purecomps

#pragma once
// Silicon: solid up to 1685 K, liquid above.
#include <string>

#include "orvan/components/ComponentBkk.h"

namespace purecomps {

class silicon : public ComponentBkk {
public:
  explicit silicon(std::string name);
};

}  // namespace purecomps

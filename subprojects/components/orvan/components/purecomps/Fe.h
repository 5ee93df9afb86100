#pragma once
// Iron: seven solid ranges up to 1809 K, liquid above.
#include <string>

#include "orvan/components/ComponentBkk.h"

namespace purecomps {

class Fe : public ComponentBkk {
public:
  explicit Fe(std::string name);
};

}  // namespace purecomps

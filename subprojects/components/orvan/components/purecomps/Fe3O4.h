#pragma once
// Magnetite: two solid ranges up to 1870 K, liquid above.
#include <string>

#include "orvan/components/ComponentBkk.h"

namespace purecomps {

class Fe3O4 : public ComponentBkk {
public:
  explicit Fe3O4(std::string name);
};

}  // namespace purecomps

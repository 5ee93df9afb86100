#pragma once
// Silica: three solid forms up to 1996 K, liquid above.
#include <string>

#include "orvan/components/ComponentBkk.h"

namespace purecomps {

class silica : public ComponentBkk {
public:
  explicit silica(std::string name);
};

}  // namespace purecomps

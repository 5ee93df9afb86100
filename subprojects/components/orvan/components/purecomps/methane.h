#pragma once
// Methane. Its vapour-pressure, liquid-density and surface-tension sets end at 190.56 K,
// just below its Tc of 190.564 K.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class methane : public ComponentDippr {
public:
  explicit methane(std::string name);
};

}  // namespace purecomps

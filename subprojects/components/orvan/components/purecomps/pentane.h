#pragma once
// n-Pentane; the same formula as ipentane, so the same molar mass.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class pentane : public ComponentDippr {
public:
  explicit pentane(std::string name);
};

}  // namespace purecomps

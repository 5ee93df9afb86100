#pragma once
// n-Butane, with a literal molar mass.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class butane : public ComponentDippr {
public:
  explicit butane(std::string name);
};

}  // namespace purecomps

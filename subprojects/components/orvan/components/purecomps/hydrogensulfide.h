#pragma once
// Hydrogen sulfide. No Henry data, so not a dissolved gas.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class hydrogensulfide : public ComponentDippr {
public:
  explicit hydrogensulfide(std::string name);
};

}  // namespace purecomps

#pragma once
// Argon, with a constant ideal-gas heat capacity. No Henry data, so not a dissolved gas.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class argon : public ComponentDippr {
public:
  explicit argon(std::string name);
};

}  // namespace purecomps

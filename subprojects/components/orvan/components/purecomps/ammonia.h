#pragma once
// Ammonia. No Henry data, so not a dissolved gas.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class ammonia : public ComponentDippr {
public:
  explicit ammonia(std::string name);
};

}  // namespace purecomps

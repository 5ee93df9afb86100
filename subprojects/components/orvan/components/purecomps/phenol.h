#pragma once
// Phenol; its liquid sets start near the melting point.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class phenol : public ComponentDippr {
public:
  explicit phenol(std::string name);
};

}  // namespace purecomps

#pragma once
// Naphthalene; its liquid density starts at 333.15 K, its other liquid sets at
// the melting point, 353.43 K.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class naphthalene : public ComponentDippr {
public:
  explicit naphthalene(std::string name);
};

}  // namespace purecomps

#pragma once
// A member known by its data alone (98.0581 kg/kmol, Tc 721 K); its liquid sets and
// vapour pressure start at 325.72 K.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class MA : public ComponentDippr {
public:
  explicit MA(std::string name);
};

}  // namespace purecomps

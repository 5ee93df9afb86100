#pragma once
// o-Xylene; the three xylenes share the molar mass 106.167.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class oxylene : public ComponentDippr {
public:
  explicit oxylene(std::string name);
};

}  // namespace purecomps

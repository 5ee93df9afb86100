#pragma once
// m-Xylene; the three xylenes share the molar mass 106.167.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class mxylene : public ComponentDippr {
public:
  explicit mxylene(std::string name);
};

}  // namespace purecomps

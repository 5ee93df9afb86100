#pragma once
// p-Xylene; its liquid sets start at the melting point, 286.41 K.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class pxylene : public ComponentDippr {
public:
  explicit pxylene(std::string name);
};

}  // namespace purecomps

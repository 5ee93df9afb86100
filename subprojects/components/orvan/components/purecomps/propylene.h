/*
 * Declares propylene as a DIPPR component; its constructor takes just a name.
 */
#pragma once
// Propylene.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class propylene : public ComponentDippr {
public:
  explicit propylene(std::string name);
};

}  // namespace purecomps

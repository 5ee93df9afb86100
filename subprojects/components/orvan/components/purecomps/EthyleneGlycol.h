#pragma once
// Ethylene glycol. Its surface-tension set is a polynomial in T.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class EthyleneGlycol : public ComponentDippr {
public:
  explicit EthyleneGlycol(std::string name);
};

}  // namespace purecomps

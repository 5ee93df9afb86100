#pragma once
// Diethylene glycol. Its surface-tension set is a polynomial in T.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class DiethyleneGlycol : public ComponentDippr {
public:
  explicit DiethyleneGlycol(std::string name);
};

}  // namespace purecomps

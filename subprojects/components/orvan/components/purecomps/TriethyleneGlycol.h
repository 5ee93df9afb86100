#pragma once
// Triethylene glycol. Its surface-tension set is a polynomial in T.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class TriethyleneGlycol : public ComponentDippr {
public:
  explicit TriethyleneGlycol(std::string name);
};

}  // namespace purecomps

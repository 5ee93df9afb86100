#pragma once
// Triethylene glycol. Its surface-tension exponent is near zero.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class TriethyleneGlycol : public ComponentDippr {
public:
  explicit TriethyleneGlycol(std::string name);
};

}  // namespace purecomps

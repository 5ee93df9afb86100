/*
 * Declares a DIPPR fluid that overrides nothing, so its property methods are inherited.
 */
#pragma once
// 2-Ethylhexanol.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class Ethylhexanol : public ComponentDippr {
public:
  explicit Ethylhexanol(std::string name);
};

}  // namespace purecomps

/*
 * Adds only a constructor to ComponentDippr; the property calculations are inherited unchanged.
 */
#pragma once
// Palmitic acid.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class PalmiticAcid : public ComponentDippr {
public:
  explicit PalmiticAcid(std::string name);
};

}  // namespace purecomps

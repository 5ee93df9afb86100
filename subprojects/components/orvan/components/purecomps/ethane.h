/*
 * Makes a ComponentDippr kind whose constructor offers no henry choice.
 */
#pragma once
// Ethane.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class ethane : public ComponentDippr {
public:
  explicit ethane(std::string name);
};

}  // namespace purecomps

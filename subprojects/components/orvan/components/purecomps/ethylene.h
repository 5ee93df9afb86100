/*
 * Derives a fluid from ComponentDippr, adding a constructor but no fields.
 */
#pragma once
// Ethylene.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class ethylene : public ComponentDippr {
public:
  explicit ethylene(std::string name);
};

}  // namespace purecomps

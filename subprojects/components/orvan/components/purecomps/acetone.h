/*
 * Defines a ComponentDippr kind with no state or overrides of its own.
 */
#pragma once
// Acetone.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class acetone : public ComponentDippr {
public:
  explicit acetone(std::string name);
};

}  // namespace purecomps

/*
 * Declares a fluid kind without a default constructor, so callers must supply a name.
 */
#pragma once
// n-Heptane.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class nheptane : public ComponentDippr {
public:
  explicit nheptane(std::string name);
};

}  // namespace purecomps

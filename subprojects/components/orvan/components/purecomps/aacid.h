/*
 * Supplies a fluid kind whose property methods all come from ComponentDippr.
 */
#pragma once
// Acetic acid.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class aacid : public ComponentDippr {
public:
  explicit aacid(std::string name);
};

}  // namespace purecomps

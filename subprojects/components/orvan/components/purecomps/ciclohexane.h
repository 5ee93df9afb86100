/*
 * Declares a fluid kind that differs from its ComponentDippr base only in construction.
 */
#pragma once
// Cyclohexane.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class ciclohexane : public ComponentDippr {
public:
  explicit ciclohexane(std::string name);
};

}  // namespace purecomps

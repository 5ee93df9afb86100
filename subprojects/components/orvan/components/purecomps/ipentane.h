#pragma once
// Isopentane (2-methylbutane); the same formula as pentane, so the same molar mass.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class ipentane : public ComponentDippr {
public:
  explicit ipentane(std::string name);
};

}  // namespace purecomps

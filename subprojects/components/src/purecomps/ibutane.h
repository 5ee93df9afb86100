/*
 * Declares the isobutane component, a ComponentDippr constructed from a name.
 */
#pragma once
// Isobutane.
#include <string>

#include "ComponentDippr.h"

namespace purecomps {

class ibutane : public ComponentDippr {
public:
  explicit ibutane(std::string name);
};

}  // namespace purecomps

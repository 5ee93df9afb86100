/*
 * Declares a type separate from butane, sharing only the ComponentDippr base.
 */
#pragma once
// Isobutane.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class ibutane : public ComponentDippr {
public:
  explicit ibutane(std::string name);
};

}  // namespace purecomps

/*
 * Extends ComponentDippr by an explicit constructor, so no string converts to it silently.
 */
#pragma once
// n-Hexadecane.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class nhexadecane : public ComponentDippr {
public:
  explicit nhexadecane(std::string name);
};

}  // namespace purecomps

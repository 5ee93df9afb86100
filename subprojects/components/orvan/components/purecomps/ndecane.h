/*
 * Provides a named ComponentDippr kind; the property interface is entirely inherited.
 */
#pragma once
// n-Decane.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class ndecane : public ComponentDippr {
public:
  explicit ndecane(std::string name);
};

}  // namespace purecomps

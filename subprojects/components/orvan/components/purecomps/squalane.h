/*
 * Declares squalane as a DIPPR component built from just a name.
 */
#pragma once
// Squalane.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class squalane : public ComponentDippr {
public:
  explicit squalane(std::string name);
};

}  // namespace purecomps

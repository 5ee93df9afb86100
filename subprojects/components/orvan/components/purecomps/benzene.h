/*
 * Gives ComponentDippr a distinct type, built from a name alone.
 */
#pragma once
// Benzene.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class benzene : public ComponentDippr {
public:
  explicit benzene(std::string name);
};

}  // namespace purecomps

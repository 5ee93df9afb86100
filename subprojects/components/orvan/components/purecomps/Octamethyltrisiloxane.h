#pragma once
// Octamethyltrisiloxane (MDM), a siloxane.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class Octamethyltrisiloxane : public ComponentDippr {
public:
  explicit Octamethyltrisiloxane(std::string name);
};

}  // namespace purecomps

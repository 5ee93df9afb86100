#pragma once
// Nitrogen dioxide. The data bank has no Henry constants for it: henry is accepted like
// the other light gases' but changes nothing, and the component always evaporates.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class NO2 : public ComponentDippr {
public:
  NO2(std::string name, bool henry);
};

}  // namespace purecomps

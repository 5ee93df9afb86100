#pragma once
// 1-Butene, with a literal molar mass.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class nbutylene : public ComponentDippr {
public:
  explicit nbutylene(std::string name);
};

}  // namespace purecomps

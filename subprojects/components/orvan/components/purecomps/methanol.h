#pragma once
// Methanol. Its surface-tension set is a polynomial in T.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class methanol : public ComponentDippr {
public:
  explicit methanol(std::string name);
};

}  // namespace purecomps

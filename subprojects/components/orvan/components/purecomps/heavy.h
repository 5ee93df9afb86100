#pragma once
// A heavy pseudo-component without a formula. Its liquid-density set ends at 500 K and
// its surface-tension set at 651.749 K, below Tc: above them both are held.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class heavy : public ComponentDippr {
public:
  explicit heavy(std::string name);
};

}  // namespace purecomps

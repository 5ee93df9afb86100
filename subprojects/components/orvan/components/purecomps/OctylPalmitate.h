#pragma once
// Octyl palmitate. Its vapour-pressure set starts at 669.6 K, far above its liquid
// sets; below that the vapour pressure is the extrapolation from dhvl0. A and Tmin
// are double-precision sums (128.171 + ln 1e5, 396.45 + 273.15), kept as such.
#include <string>

#include "orvan/components/ComponentDippr.h"

namespace purecomps {

class OctylPalmitate : public ComponentDippr {
public:
  explicit OctylPalmitate(std::string name);
};

}  // namespace purecomps

// Mass balance specification modes of streams and phases; names are stored in case databases.
#include "orvan/utility/Enumerations.h"

namespace Orvan::Utility {

template <>
const std::string SmartEnumerator<MassBalanceMode>::name_ = "MassBalanceMode";
template <>
const std::string SmartEnumerator<MassBalanceMode>::description_ =
    "stream and phase mass balance specification mode";
template <>
const std::vector<Option> SmartEnumerator<MassBalanceMode>::options_ = {
    {"Nx", "ndot and x[] are fixed"}, {"Mx", "mdot and x[] are fixed"},
    {"Nw", "ndot and w[] are fixed"}, {"Mw", "mdot and w[] are fixed"},
    {"N", "ndotcomps[] are fixed"},   {"M", "mdotcomps[] are fixed"},
};

}  // namespace Orvan::Utility

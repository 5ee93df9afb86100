// Flash specification modes of streams; names are stored in case databases.
#include "orvan/utility/Enumerations.h"

namespace Orvan::Utility {

template <>
const std::string SmartEnumerator<FlashMode>::name_ = "FlashMode";
template <>
const std::string SmartEnumerator<FlashMode>::description_ = "stream flash specification mode";
// Because the names are stored, renaming an entry leaves databases already written with a name
// this list no longer holds. The second text is the description, which Option::json gives out
// beside the name.
template <>
const std::vector<Option> SmartEnumerator<FlashMode>::options_ = {
    {"PT", "Pressure-Temperature computation"},    {"PA", "Pressure-phase fraction computation"},
    {"PH", "Pressure-Enthalpy computation"},       {"RH", "Density-enthalpy computation"},
    {"RT", "Density-temperature computation"},     {"PS", "Pressure-Entropy computation"},
    {"SA", "Pressure-phase fraction computation"},
};

}  // namespace Orvan::Utility

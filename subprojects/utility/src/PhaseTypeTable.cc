// Kinds of material phase; names are stored in case databases.
#include "orvan/utility/Enumerations.h"

namespace Orvan::Utility {

template <>
const std::string SmartEnumerator<PhaseType>::name_ = "PhaseType";
template <>
const std::string SmartEnumerator<PhaseType>::description_ = "material phase type";
template <>
const std::vector<Option> SmartEnumerator<PhaseType>::options_ = {
    {"vapor", "Vapor"},
    {"liquid", "Liquid"},
    {"solid", "Solid"},
};

}  // namespace Orvan::Utility

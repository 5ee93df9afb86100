// Scaling modes of the equation solver's unknowns; names are stored in case databases.
#include "orvan/utility/Enumerations.h"

namespace Orvan::Utility {

template <>
const std::string SmartEnumerator<ScalingMode>::name_ = "ScalingMode";
template <>
const std::string SmartEnumerator<ScalingMode>::description_ = "variable scaling mode";
// The descriptions tell which bounds belong to the range: arctangentExclusive and rational leave
// out both, log only the left one. The spelling is not uniform, with a capital in
// arctangentExclusive but none in arctangentpower, and has to stay as it is because databases hold
// these names.
template <>
const std::vector<Option> SmartEnumerator<ScalingMode>::options_ = {
    {"noscaling", "no scaling is applied, bounds-inclusive"},
    {"linear", "linear scaling, bounds-inclusive"},
    {"power", "power-law scaling, bounds-inclusive"},
    {"arctangent", "arctangent scaling, bounds-inclusive"},
    {"arctangentExclusive", "arctangent scaling, bounds-exclusive"},
    {"arctangentpower", "arctangent + power-law scaling, bounds-inclusive"},
    {"rational", "rational function scaling, bounds-exclusive"},
    {"log", "logarithm function scaling, left-bound-exclusive, right-bound-inclusive"},
};

}  // namespace Orvan::Utility

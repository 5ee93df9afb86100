// Solution methods of torn flowsheet streams; names are stored in case databases.
#include "orvan/utility/Enumerations.h"

namespace Orvan::Utility {

template <>
const std::string SmartEnumerator<CutsSolution>::name_ = "CutsSolution";
template <>
const std::string SmartEnumerator<CutsSolution>::description_ = "cut solution method";
template <>
const std::vector<Option> SmartEnumerator<CutsSolution>::options_ = {
    {"direct", "Direct Substitution"},
    {"newton", "Newton's method"},
    {"wegstein", "Wegstein accelerated direct Substitution"},
};

}  // namespace Orvan::Utility

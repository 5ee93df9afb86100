// Flow directions of two-dimensional flow patterns.
#include "orvan/utility/Enumerations.h"

namespace Orvan::Utility {

// An explicit specialization with an initializer is an ordinary definition and no longer a
// template, so it must stand in exactly one source file.
template <>
const std::string SmartEnumerator<Direction>::name_ = "Direction";
template <>
const std::string SmartEnumerator<Direction>::description_ = "2-D flow direction";
template <>
const std::vector<Option> SmartEnumerator<Direction>::options_ = {
    {"up", "Upwards"},
    {"down", "Downwards"},
    {"left", "Leftwards"},
    {"right", "Rightwards"},
};

}  // namespace Orvan::Utility

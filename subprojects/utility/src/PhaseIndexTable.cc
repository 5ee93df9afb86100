// Phase slots of a stream; names are stored in case databases.
#include "orvan/utility/Enumerations.h"

namespace Orvan::Utility {

template <>
const std::string SmartEnumerator<PhaseIndex>::name_ = "PhaseIndex";
template <>
const std::string SmartEnumerator<PhaseIndex>::description_ = "phase index";
// The numbers count from one within a kind and are not places in the list: after one vapor and
// three liquids, solid1 is entry 4 counted from zero. Stored names must still be found here, so
// keep their spelling.
template <>
const std::vector<Option> SmartEnumerator<PhaseIndex>::options_ = {
    {"vapor", "Vapor"},          {"liquid1", "First Liquid"}, {"liquid2", "Second Liquid"},
    {"liquid3", "Third Liquid"}, {"solid1", "First Solid"},   {"solid2", "Second Solid"},
    {"solid3", "Third Solid"},   {"solid4", "Fourth Solid"},  {"solid5", "Fifth Solid"},
    {"solid6", "Sixth Solid"},   {"solid7", "Seventh Solid"}, {"solid8", "Eighth Solid"},
    {"solid9", "Ninth Solid"},
};

}  // namespace Orvan::Utility

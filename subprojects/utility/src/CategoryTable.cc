// Model categories answered by graph classes and published in type listings (texts kept as
// published).
#include "orvan/utility/Enumerations.h"

namespace Orvan::Utility {

template <>
const std::string SmartEnumerator<Category>::name_ = "Category";
template <>
const std::string SmartEnumerator<Category>::description_ = "model categlory";
template <>
const std::vector<Option> SmartEnumerator<Category>::options_ = {
    {"phase", "derived from PhaseModelSimple"},
    {"stream", "derived from VertexBase"},
    {"unit", "derived from EdgeBase from but not from FlowSheetBase"},
    {"flowsheet", "derived from FlowSheetBase"},
    {"option", "derived from Reaction, MultiReaction, HeatRating or RatingColumn"},
};

}  // namespace Orvan::Utility

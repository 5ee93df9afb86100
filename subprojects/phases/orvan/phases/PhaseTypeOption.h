#pragma once
// The phase type named by the text of a phase's "typeP" option.
#include <string>

#include "orvan/utility/Enumerations.h"

namespace Phase {

// "vapor", "liquid" or "solid"; any other text is refused with ErrorSmartEnum naming the
// option, the phase's type name and the text, rather than giving a phase of no type.
Orvan::Utility::PhaseType phaseTypeOption(const std::string& text, const std::string& type,
                                          const char* function);

}  // namespace Phase

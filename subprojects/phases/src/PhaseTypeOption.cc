#include "orvan/phases/PhaseTypeOption.h"

#include "orvan/utility/Error.h"

Orvan::Utility::PhaseType Phase::phaseTypeOption(const std::string& text, const std::string& type,
                                                 const char* function) {
  using Orvan::Utility::PhaseType;
  const PhaseType phaseType = Orvan::Utility::from_string<PhaseType>(text);
  // from_string answers one past the last option for a text it does not know.
  const auto value = static_cast<std::size_t>(phaseType);
  if (value < 1 || value > Orvan::Utility::SmartEnumerator<PhaseType>::options_.size())
    throw ErrorSmartEnum(function, type, "typeP", text);
  return phaseType;
}

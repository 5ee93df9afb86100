#pragma once

#include <string>
#include <vector>

#include "orvan/persistency/IntegerOption.h"
#include "orvan/persistency/QuantityOption.h"
#include "orvan/persistency/StringOption.h"

namespace Orvan {
namespace Persistency {

// The published description of a registered type.
struct TypeDescriptor {
  TypeDescriptor(std::string name, std::string description, std::string category, bool instantiable,
                 const std::vector<IntegerOption>& integerOptions,
                 const std::vector<StringOption>& stringOptions,
                 const std::vector<QuantityOption>& quantities, const std::string& icon);

  std::string json() const;
  bool hasIntegerOption(const std::string& name) const;
  bool hasStringOption(const std::string& name) const;
  // The first described option of that name; ErrorRunTime when there is none.
  const IntegerOption& integerOption(const std::string& name) const;
  const StringOption& stringOption(const std::string& name) const;
  void addIntegerOption(const IntegerOption& option) { integerOptions.push_back(option); }
  void addStringOption(const StringOption& option) { stringOptions.push_back(option); }

  std::string name;
  std::string description;
  std::string category;  // "phase", "stream", "unit", "flowsheet" or "option"
  bool instantiable = false;
  std::vector<IntegerOption> integerOptions;
  std::vector<StringOption> stringOptions;
  std::vector<QuantityOption> quantities;
  std::string icon;  // without extension; may be empty
};

}  // namespace Persistency
}  // namespace Orvan

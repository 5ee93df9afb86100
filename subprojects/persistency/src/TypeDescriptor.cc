/*
 * Describes an element type with its options and quantities, writes that description as JSON and
 * looks options up by name. The JSON text is put together from the json() of each option and
 * quantity. The has... methods and the accessors share one linear search, so they agree on which
 * names exist.
 */
#include "orvan/persistency/TypeDescriptor.h"

#include <algorithm>
#include <utility>

#include "orvan/utility/Error.h"
#include "orvan/utility/JsonString.h"

namespace Orvan {
namespace Persistency {

TypeDescriptor::TypeDescriptor(std::string name, std::string description, std::string category,
                               bool instantiable, const std::vector<IntegerOption>& integerOptions,
                               const std::vector<StringOption>& stringOptions,
                               const std::vector<QuantityOption>& quantities,
                               const std::string& icon)
    : name(std::move(name)),
      description(std::move(description)),
      category(std::move(category)),
      instantiable(instantiable),
      integerOptions(integerOptions),
      stringOptions(stringOptions),
      quantities(quantities),
      icon(icon) {}

namespace {

// Works for any option class with a json() method. The comma goes before each element but the
// first, so an empty list gives "[]".
template <class Option>
std::string array(const std::vector<Option>& options) {
  std::string text = "[";
  for (size_t i = 0; i < options.size(); ++i) {
    if (i) text += ",";
    text += options[i].json();
  }
  return text + "]";
}

// Returns a pointer into the given vector, or null when no name matches; with duplicate names the
// first one wins. The pointer holds only as long as the vector is not changed.
template <class Option>
const Option* find(const std::vector<Option>& options, const std::string& name) {
  auto it = std::find_if(options.begin(), options.end(),
                         [&name](const Option& option) { return option.name == name; });
  return it == options.end() ? nullptr : &*it;
}

}  // namespace

std::string TypeDescriptor::json() const {
  using Orvan::Utility::jsonString;
  // An empty icon falls back to the category: category "pump" without an icon gives "pump.svg".
  return "{\"name\":" + jsonString(name) + ", \"description\":" + jsonString(description) +
         ", \"category\":" + jsonString(category) +
         ", \"icon\":" + jsonString((icon.empty() ? category : icon) + ".svg") +
         ", \"instantiable\":" + (instantiable ? "true" : "false") +
         ", \"integerOptions\":" + array(integerOptions) +
         ", \"stringOptions\":" + array(stringOptions) + ", \"quantities\":" + array(quantities) +
         " }";
}

bool TypeDescriptor::hasIntegerOption(const std::string& name) const {
  return find(integerOptions, name) != nullptr;
}

bool TypeDescriptor::hasStringOption(const std::string& name) const {
  return find(stringOptions, name) != nullptr;
}

// The reference points into this descriptor and must not outlive it. An unknown name throws, so
// ask hasIntegerOption() first where the name may be missing.
const IntegerOption& TypeDescriptor::integerOption(const std::string& name) const {
  if (const IntegerOption* option = find(integerOptions, name)) return *option;
  throw ErrorRunTime(__PRETTY_FUNCTION__, ("integer option " + name + " unsupported").c_str());
}

// Same lifetime and error rule as integerOption().
const StringOption& TypeDescriptor::stringOption(const std::string& name) const {
  if (const StringOption* option = find(stringOptions, name)) return *option;
  throw ErrorRunTime(__PRETTY_FUNCTION__, ("string option " + name + " unsupported").c_str());
}

}  // namespace Persistency
}  // namespace Orvan

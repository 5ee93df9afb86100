/*
 * Serialises an integer option, with its value and limits, as one JSON object; the two texts are
 * escaped, the numbers need no quoting.
 */
#include "orvan/persistency/IntegerOption.h"

#include "orvan/utility/JsonString.h"

namespace Orvan {
namespace Persistency {

using Orvan::Utility::jsonString;

std::string IntegerOption::json() const {
  return "{\"name\":" + jsonString(name) + ",\"description\":" + jsonString(description) +
         ",\"value\":" + std::to_string(value) + ",\"min\":" + std::to_string(min) +
         ",\"max\":" + std::to_string(max) + "}";
}

}  // namespace Persistency
}  // namespace Orvan

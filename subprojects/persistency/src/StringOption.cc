/*
 * Writes a string option as a JSON object; the quotes around each text come from jsonString, as
 * none are added here.
 */
#include "orvan/persistency/StringOption.h"

#include "orvan/utility/JsonString.h"

namespace Orvan {
namespace Persistency {

using Orvan::Utility::jsonString;

std::string StringOption::json() const {
  return "{\"name\":" + jsonString(name) + ",\"description\":" + jsonString(description) +
         ",\"value\":" + jsonString(value) + ",\"enumerator\":" + jsonString(enumerator) + "}";
}

}  // namespace Persistency
}  // namespace Orvan

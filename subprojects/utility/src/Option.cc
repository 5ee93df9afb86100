/*
 * Keeps a name with its description and writes the pair as a JSON object.
 */
#include "orvan/utility/Option.h"

#include <utility>

#include "orvan/utility/JsonString.h"

namespace Orvan::Utility {

// Built during program start, in no fixed order against other source files, so their static
// initializers can not count on it.
const Option nullOption("Null", "Undefined");

Option::Option(std::string name, std::string description)
    : name_(std::move(name)), description_(std::move(description)) {}

std::string Option::json() const {
  return "{\"name\":" + jsonString(name_) + ",\"description\":" + jsonString(description_) + "}";
}

}  // namespace Orvan::Utility

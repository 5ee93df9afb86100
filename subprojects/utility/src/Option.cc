#include "orvan/utility/Option.h"

#include <utility>

namespace Orvan::Utility {

const Option nullOption("Null", "Undefined");

Option::Option(std::string name, std::string description)
    : name_(std::move(name)), description_(std::move(description)) {}

std::string Option::json() const {
  return "{\"name\":\"" + name_ + "\",\"description\":\"" + description_ + "\"}";
}

}  // namespace Orvan::Utility

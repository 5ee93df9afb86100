#include "orvan/persistency/IntegerOption.h"

namespace Orvan {
namespace Persistency {

// Texts go out unescaped: the published JSON form writes the stored bytes as they are.
std::string IntegerOption::json() const {
  return "{\"name\":\"" + name + "\",\"description\":\"" + description +
         "\",\"value\":" + std::to_string(value) + ",\"min\":" + std::to_string(min) +
         ",\"max\":" + std::to_string(max) + "}";
}

}  // namespace Persistency
}  // namespace Orvan

#include "orvan/persistency/StringOption.h"

namespace Orvan {
namespace Persistency {

std::string StringOption::json() const {
  return "{\"name\":\"" + name + "\",\"description\":\"" + description + "\",\"value\":\"" + value +
         "\",\"enumerator\":\"" + enumerator + "\"}";
}

}  // namespace Persistency
}  // namespace Orvan

#include "QuantityOption.h"

#include <sstream>

namespace Orvan {
namespace Persistency {

std::string QuantityOption::json() const {
  std::ostringstream out;  // default stream format: 6 significant digits
  out << "{\"fulltag\":\"" << fulltag << "\",\"description\":\"" << description
      << "\",\"value\":" << value << ",\"unit\":\"" << unit << "\"}";
  return out.str();
}

}  // namespace Persistency
}  // namespace Orvan

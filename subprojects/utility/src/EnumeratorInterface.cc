#include "orvan/utility/EnumeratorInterface.h"

namespace Orvan::Utility {

std::string EnumeratorInterface::json() const {
  std::string text =
      "{\"name\":\"" + name() + "\",\"description\":\"" + description() + "\",\"options\":[";
  for (const Option* option = options_cbegin(); option != options_cend(); ++option) {
    if (option != options_cbegin()) text += ',';
    text += option->json();
  }
  text += "]}";
  return text;
}

}  // namespace Orvan::Utility

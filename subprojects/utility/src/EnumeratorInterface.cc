/*
 * Builds the JSON object of an enumerator from its name, its description and the objects that its
 * options write of themselves.
 */
#include "orvan/utility/EnumeratorInterface.h"

#include "orvan/utility/JsonString.h"

namespace Orvan::Utility {

std::string EnumeratorInterface::json() const {
  std::string text = "{\"name\":" + jsonString(name()) +
                     ",\"description\":" + jsonString(description()) + ",\"options\":[";
  for (const Option* option = options_cbegin(); option != options_cend(); ++option) {
    // The comma goes before each option but the first, so an empty range gives a plain [].
    if (option != options_cbegin()) text += ',';
    text += option->json();
  }
  text += "]}";
  return text;
}

}  // namespace Orvan::Utility

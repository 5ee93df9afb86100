#pragma once

#include <string>
#include <string_view>

#include "orvan/utility/JsonString.h"

namespace Orvan::User {

// The text as a JSON string, quoted and escaped by the library's one escaper.
using Orvan::Utility::appendJsonString;
using Orvan::Utility::jsonString;

// The shortest decimal text that reads back as the same double; null when the number
// is not finite, which JSON cannot express.
std::string jsonNumber(double value);

}  // namespace Orvan::User

#pragma once

#include <string>
#include <string_view>

namespace Orvan::User {

// The text as a JSON string: in double quotes, with the quote, the backslash and the
// control characters escaped (RFC 8259), so that no text can break or inject JSON.
// Other bytes are copied as they are.
std::string jsonString(std::string_view text);
void appendJsonString(std::string& out, std::string_view text);

// The shortest decimal text that reads back as the same double; null when the number
// is not finite, which JSON cannot express.
std::string jsonNumber(double value);

}  // namespace Orvan::User

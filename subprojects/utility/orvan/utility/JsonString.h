#pragma once

#include <string>
#include <string_view>

namespace Orvan::Utility {

// The text as a JSON string: in double quotes, with the quote, the backslash and the
// control characters escaped (RFC 8259), so that no text can break or inject JSON.
// Well-formed UTF-8 is copied as it is; every byte that begins no well-formed sequence
// becomes U+FFFD, since JSON has no escape for a raw byte. Every JSON text the library
// writes by hand quotes its texts through here.
std::string jsonString(std::string_view text);
void appendJsonString(std::string& out, std::string_view text);

}  // namespace Orvan::Utility

#pragma once

#include <string>

// Texts put into the XML, HTML and spreadsheet reports. Other programs parse these files,
// so every text is written with &, <, >, " and ' as character entities; control characters
// that XML cannot carry become blanks, and bytes that are no UTF-8 become U+FFFD.
std::string xmlEscape(const std::string& text);

// For the fields whose reports show angle brackets as round ones (tags, types and full
// tags, which may hold < and >): escapeXml's substitution, then xmlEscape for the rest.
std::string xmlEscapeTag(const std::string& text);

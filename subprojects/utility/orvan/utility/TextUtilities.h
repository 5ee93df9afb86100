#pragma once

#include <string>

// Text functions shared by the whole library. Texts are UTF-8 byte strings.

// "<" becomes "(" and ">" becomes ")", so a text can sit inside XML and SVG.
std::string escapeXml(const std::string& text);
// escapeXml, and ":" becomes "_", for texts used as file names.
void escapeFileName(std::string& text);

// "A" for 0 ... "Q" for 16, the letters of numbered stages; other values are a
// programming error.
std::string itoalpha(int value);

// Remove leading / trailing / both blanks (U+0020 only).
void ltrim(std::string& text);
void rtrim(std::string& text);
void trim(std::string& text);

// The one-byte characters allowed after the first letter of a tag: blank , - 0-9 < > [ ] _ { }
// and, not strictly, also . and :
bool acceptable_strict(char c);
bool acceptable_nonstrict(char c);

// Tags and descriptions: empty, or a letter followed by letters and acceptable one-byte
// characters. Malformed UTF-8 makes the text invalid and is reported on standard error.
bool valid_tag_strict(std::string text);
bool valid_tag(std::string text);
bool valid_description(std::string text);

// Replaces the first occurrence of from by to; false when from does not occur.
bool replace(std::string& text, const std::string& from, const std::string& to);

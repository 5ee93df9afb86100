#pragma once

// Reading and writing helpers of the study definitions' and results' JSON texts.

#include <json/json.h>

#include <initializer_list>
#include <string>

namespace study {

// A real in the fewest digits that read back to the same double (fixed or exponent form,
// whichever is shorter); null when it is not finite, which JSON cannot express.
std::string jsonReal(double value);
// The same for a text file: non-finite values as formatted output writes them ("nan",
// "inf", "-inf").
std::string exactReal(double value);

// The whole text as one JSON value: an object, or null (which reads as all defaults).
// Anything else, text that does not parse or trailing text after the value gives
// ErrorJson with the reader's signature.
Json::Value parseObject(const std::string& text, const char* signature);

// A list member: an array, or null/missing (an empty list); anything else gives
// ErrorJson.
const Json::Value& arrayMember(const Json::Value& object, const char* key, const char* signature);

// An element of a list: an object or null; anything else gives ErrorJson naming where.
const Json::Value& objectElement(const Json::Value& element, const std::string& where,
                                 const char* signature);

// Refuses, naming the key and where, a member of object whose key is none of known: a
// misspelt key ("controled", "End") would otherwise read as its default and change nothing.
void requireKnownKeys(const Json::Value& object, std::initializer_list<const char*> known,
                      const std::string& where, const char* signature);

// Whether object has the member key with a value other than null.
bool given(const Json::Value& object, const char* key);

// A member converted by the JSON library's rules (missing is "" or 0, a number read as
// text gives its decimal text); a value it cannot convert gives ErrorJson naming the key
// and where, and so does a number member given as true or false, or an integer member
// given as a number that is not whole (3.9).
std::string textMember(const Json::Value& object, const char* key, const std::string& where,
                       const char* signature);
double realMember(const Json::Value& object, const char* key, const std::string& where,
                  const char* signature);
int integerMember(const Json::Value& object, const char* key, const std::string& where,
                  const char* signature);

}  // namespace study

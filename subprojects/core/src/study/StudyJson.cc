/*
 * Turns JSON text into checked values and doubles into text, with malformed input reported as
 * ErrorJson under the caller's signature. A definition goes through parseObject first; its lists
 * and their elements are then narrowed by arrayMember and objectElement, its keys compared by
 * requireKnownKeys, and its members converted by textMember, realMember and integerMember. A null
 * object is let through at each of these steps and reads as defaults.
 */
#include "study/StudyJson.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "orvan/utility/Error.h"

namespace study {

std::string exactReal(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Study results are read back by scripts: six digits would lose what the case holds.
  char buffer[32];
  // Without a precision argument to_chars writes the shortest text that reads back to the same
  // double, so 0.1 gives "0.1". It writes no terminating zero, so the string is built from the
  // range up to end.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::string jsonReal(double value) { return std::isfinite(value) ? exactReal(value) : "null"; }

Json::Value parseObject(const std::string& text, const char* signature) {
  Json::CharReaderBuilder builder;
  // The default builder stops after the first value and ignores what follows; a
  // definition with trailing text is malformed, not a shorter definition.
  builder["failIfExtra"] = true;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string report;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &report)) {
    while (!report.empty() && report.back() == '\n') report.pop_back();  // the error adds one
    throw ErrorJson(signature, report);
  }
  if (!root.isObject() && !root.isNull())
    throw ErrorJson(signature, "the definition is not a JSON object");
  return root;
}

const Json::Value& arrayMember(const Json::Value& object, const char* key, const char* signature) {
  // Static, because the function returns a reference: a local null would be gone when the caller
  // reads it.
  static const Json::Value null;
  if (object.isNull()) return null;
  // Lookup in a const value adds no member: a missing key gives null. The library raises its own
  // exception when object is neither an object nor null, so that must be settled before the call.
  const Json::Value& member = object[key];
  if (!member.isArray() && !member.isNull())
    throw ErrorJson(signature, std::string("\"") + key + "\" is not an array");
  return member;
}

const Json::Value& objectElement(const Json::Value& element, const std::string& where,
                                 const char* signature) {
  if (!element.isObject() && !element.isNull())
    throw ErrorJson(signature, where + " is not an object");
  return element;
}

void requireKnownKeys(const Json::Value& object, std::initializer_list<const char*> known,
                      const std::string& where, const char* signature) {
  if (!object.isObject()) return;
  for (const std::string& key : object.getMemberNames()) {
    bool found = false;
    for (const char* k : known) found = found || key == k;
    if (found) continue;
    std::string names;
    for (const char* k : known) names += std::string(names.empty() ? "" : ", ") + "\"" + k + "\"";
    throw ErrorJson(signature,
                    "\"" + key + "\" of " + where + " is no member it takes (" + names + ")");
  }
}

bool given(const Json::Value& object, const char* key) {
  // The order matters: isMember fails on a value that is not an object, so the type is tested
  // first.
  return object.isObject() && object.isMember(key) && !object[key].isNull();
}

namespace {
template <class F>
auto convert(const Json::Value& object, const char* key, const std::string& where,
             const char* signature, F f) {
  try {
    // A null object has no members to look up, so it is passed on itself and converts like a
    // missing member, to an empty text or 0.
    return f(object.isNull() ? object : object[key]);
  } catch (const Json::Exception& e) {
    throw ErrorJson(signature, "\"" + std::string(key) + "\" of " + where + ": " + e.what());
  }
}
}  // namespace

std::string textMember(const Json::Value& object, const char* key, const std::string& where,
                       const char* signature) {
  return convert(object, key, where, signature, [](const Json::Value& v) { return v.asString(); });
}

namespace {
// The JSON library reads true as 1 and false as 0: no number a user meant.
void refuseTruth(const Json::Value& v, const char* key, const std::string& where,
                 const char* signature) {
  if (v.isBool())
    throw ErrorJson(signature, "\"" + std::string(key) + "\" of " + where + ": " +
                                   (v.asBool() ? "true" : "false") + " is not a number");
}
}  // namespace

double realMember(const Json::Value& object, const char* key, const std::string& where,
                  const char* signature) {
  return convert(object, key, where, signature, [&](const Json::Value& v) {
    refuseTruth(v, key, where, signature);
    return v.asDouble();
  });
}

int integerMember(const Json::Value& object, const char* key, const std::string& where,
                  const char* signature) {
  return convert(object, key, where, signature, [&](const Json::Value& v) {
    refuseTruth(v, key, where, signature);
    // 3.0 counts as integral and reads as 3, while 3.9 would be cut to 3 by asInt. Text passes
    // this test and fails in asInt, as does 3000000000, which is beyond int; convert turns both
    // exceptions into ErrorJson.
    if (v.isNumeric() && !v.isIntegral())
      throw ErrorJson(signature, "\"" + std::string(key) + "\" of " + where + ": " +
                                     jsonReal(v.asDouble()) + " is not a whole number");
    return v.asInt();
  });
}

}  // namespace study

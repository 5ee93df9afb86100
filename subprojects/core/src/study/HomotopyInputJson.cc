/*
 * Reads a homotopy definition from JSON text into the HomotopyInput fields. The root object is
 * read first, then the controlled variables in array order. Since this happens in a constructor,
 * an error thrown on the way leaves no half-read definition behind.
 */
#include <string>

#include "orvan/core/HomotopyInput.h"
#include "orvan/utility/Error.h"
#include "study/StudyJson.h"

HomotopyInputJson::HomotopyInputJson(const std::string& text) {
  const char* function = __PRETTY_FUNCTION__;
  using namespace study;
  const Json::Value root = parseObject(text, function);
  const std::string definition = "the definition";
  requireKnownKeys(root, {"type", "id", "points", "controlled"}, definition, function);
  type_ = textMember(root, "type", definition, function);
  id_ = integerMember(root, "id", definition, function);
  points_ = integerMember(root, "points", definition, function);

  int index = 0;
  for (const Json::Value& element : arrayMember(root, "controlled", function)) {
    // Variables are numbered from 0 in error texts, so the second array element is "controlled
    // variable 1".
    const std::string where = "controlled variable " + std::to_string(index++);
    const Json::Value& v = objectElement(element, where, function);
    requireKnownKeys(v, {"variable", "start", "end", "unit"}, where, function);
    // Read before the check for the end, whose message quotes the tag.
    const std::string fullTag = textMember(v, "variable", where, function);
    // The end is what a homotopy moves to and what Case::set sets: without one the
    // variable would go to 0.
    if (!given(v, "end")) throw ErrorJson(function, where + " (" + fullTag + ") has no \"end\"");
    const double start = realMember(v, "start", where, function);
    const double end = realMember(v, "end", where, function);
    const std::string unit = textMember(v, "unit", where, function);
    controlled_.emplace_back(fullTag, start, end, unit);
  }
}

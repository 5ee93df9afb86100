/*
 * Builds a study definition from a JSON text. The settings are read first, then the controlled and
 * the monitored variables, each in the order of its array. Every read is given the place it reads
 * from and the function's name, and a conflicting starting round or a number of points out of
 * range is refused with ErrorJson. Whether the definition can run is not decided here:
 * Sensitivity::execute() calls check() for that.
 */
#include <string>

#include "orvan/core/SensitivityInput.h"
#include "orvan/utility/Error.h"
#include "study/StudyJson.h"

SensitivityInputJson::SensitivityInputJson(const std::string& text) {
  const char* function = __PRETTY_FUNCTION__;
  using namespace study;
  const Json::Value root = parseObject(text, function);
  const std::string definition = "the definition";
  // Both spellings of the starting round are listed because either may be given.
  requireKnownKeys(root,
                   {"name", "type", "order", "timeout", "startingRound", "startinground", "id",
                    "controlled", "monitored"},
                   definition, function);
  name_ = textMember(root, "name", definition, function);
  type_ = textMember(root, "type", definition, function);
  order_ = textMember(root, "order", definition, function);
  timeout_ = realMember(root, "timeout", definition, function);
  // json() writes the starting round as "startinground", the name of the XML element: a
  // text it wrote reads back whole. Given twice, the two must agree.
  startingRound_ = integerMember(root, "startingRound", definition, function);
  // With "startinground" alone, its value replaces whatever the read above gave. With both, 2 and
  // 2 are accepted, while 2 and 3 are refused.
  if (given(root, "startinground")) {
    const int written = integerMember(root, "startinground", definition, function);
    if (given(root, "startingRound") && written != startingRound_)
      throw ErrorJson(function, "the definition gives \"startingRound\" " +
                                    std::to_string(startingRound_) + " and \"startinground\" " +
                                    std::to_string(written));
    startingRound_ = written;
  }
  id_ = integerMember(root, "id", definition, function);

  int index = 0;
  for (const Json::Value& element : arrayMember(root, "controlled", function)) {
    // Elements are named by position, counted from 0, since the tag is not known until the element
    // has been read.
    const std::string where = "controlled variable " + std::to_string(index++);
    const Json::Value& v = objectElement(element, where, function);
    requireKnownKeys(v, {"variable", "label", "unit", "start", "end", "points"}, where, function);
    // Read before the points are checked, so that the refusal below can name the variable by its
    // tag.
    const std::string fullTag = textMember(v, "variable", where, function);
    const std::string label = textMember(v, "label", where, function);
    const std::string unit = textMember(v, "unit", where, function);
    const double start = realMember(v, "start", where, function);
    const double end = realMember(v, "end", where, function);
    const int points = integerMember(v, "points", where, function);
    // Refused here: the variable's constructor takes only 0 to 999 points.
    if (points < 0 || points > ControlledVariable::maximumPoints)
      throw ErrorJson(function, "controlled variable " + fullTag + " has " +
                                    std::to_string(points) + " points, not 0 to 999");
    // The constructor takes the unit before the label, the reverse of the reading order above;
    // both are strings, so a swap would still compile.
    controlled_.emplace_back(fullTag, unit, label, start, end, points);
  }

  // Counted afresh, so the first monitored variable is number 0 too.
  index = 0;
  for (const Json::Value& element : arrayMember(root, "monitored", function)) {
    const std::string where = "monitored variable " + std::to_string(index++);
    const Json::Value& v = objectElement(element, where, function);
    requireKnownKeys(v, {"variable", "label", "unit"}, where, function);
    const std::string fullTag = textMember(v, "variable", where, function);
    const std::string label = textMember(v, "label", where, function);
    const std::string unit = textMember(v, "unit", where, function);
    monitored_.emplace_back(fullTag, unit, label);
  }
}

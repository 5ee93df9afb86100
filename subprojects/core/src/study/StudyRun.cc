/*
 * Resolves and checks what a study names in a model: its variables by path, their units and their
 * ranges. studyVariable gives the variable whose range requireInRange then tests; that test
 * compares SI values, so a number given in another unit goes through inSi first. Failed lookups
 * and range tests leave as ErrorRunTime with the caller's signature.
 */
#include "study/StudyRun.h"

#include "orvan/core/Model.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace study {

namespace {

// What an error says, without the lines that name where it was thrown and passed.
std::string reason(const Error& e) {
  // The reason is the second line of the message, between the line of the thrower and the lines of
  // the callers. A message of one line is returned whole.
  const std::string& text = e.message();
  const std::size_t begin = text.find('\n');
  if (begin == std::string::npos) return text;
  const std::size_t end = text.find('\n', begin + 1);
  return text.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
}

}  // namespace

std::string joinedErrors(const Model& model) {
  std::string text;
  for (const std::string& e : model.errors.value) text += (text.empty() ? "" : "; ") + e;
  return text;
}

Value& studyVariable(Object& model, const std::string& path, const std::string& unit,
                     const char* signature) {
  Value* variable = nullptr;
  try {
    variable = &model.Q(path);
  } catch (Error& e) {
    throw ErrorRunTime(signature,
                       "the variable path \"" + path + "\" names no variable (" + reason(e) + ")");
  }
  if (!unit.empty()) {
    // The conversion is run for its exception alone; the number it gives is dropped.
    try {
      (void)variable->toDouble(unit);
    } catch (Error& e) {
      throw ErrorRunTime(signature, "the unit \"" + unit + "\" of the variable path \"" + path +
                                        "\" is not a unit of it, whose SI unit is " +
                                        variable->getUnit() + " (" + reason(e) + ")");
    }
  }
  return *variable;
}

double inSi(double x, const std::string& unit) {
  return unit.empty() ? x : Value(x, unit).toDouble();
}

void requireInRange(const Value& variable, double value, const std::string& path,
                    const char* signature) {
  const auto* quantity = dynamic_cast<const Quantity*>(&variable);
  // The null test comes first because a variable that is not a Quantity has no range to ask for.
  if (quantity == nullptr || !quantity->range() || quantity->range()->contains(value)) return;
  const std::string unit = variable.getUnit();
  throw ErrorRunTime(signature, "the value " + shownNumber(value) +
                                    (unit.empty() ? "" : " " + unit) + " of the variable path \"" +
                                    path + "\" lies outside its range " +
                                    quantity->range()->text());
}

}  // namespace study

/*
 * Checks the inputs of a unit and words each violation for the user. The call operators and oneOf
 * test a single value and pass a refusal to record_, which sets it as the unit's error, appends it
 * to faults_ and clears ok_. A refusal does not stop later checks, so a caller can run several and
 * find the faults together. inlets applies the same tests to the streams among the given edges.
 */
#include "orvan/units/InputCheck.h"

#include <cmath>

#include "orvan/core/EdgeBase.h"
#include "orvan/core/Model.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/value/Printed.h"
#include "orvan/value/Value.h"

namespace inputcheck {

std::string number(double x) { return shownNumber(x); }

}  // namespace inputcheck

bool InputCheck::record_(const std::string& name, const std::string& value,
                         const std::string& allowed) {
  const std::string fault = name + " = " + value + " must " + allowed;
  unit_.setError(fault);
  faults_ += (faults_.empty() ? "" : "; ") + fault;
  ok_ = false;
  return false;
}

bool InputCheck::operator()(const std::string& name, const Value& value,
                            const inputcheck::Range& range) {
  if (range.contains(value.toDouble())) return true;
  std::string shown = printed(value);
  // A dimensionless value prints with a trailing blank where the unit would stand.
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return record_(name, shown, "lie in " + range.text());
}

bool InputCheck::operator()(const Quantity& q, const inputcheck::Range& range) {
  return (*this)(q.tag(), q, range);
}

bool InputCheck::operator()(const std::string& name, double value, const inputcheck::Range& range) {
  if (range.contains(value)) return true;
  return record_(name, inputcheck::number(value), "lie in " + range.text());
}

bool InputCheck::oneOf(const std::string& name, const std::string& value,
                       std::initializer_list<std::string_view> allowed) {
  std::string words;
  for (std::string_view a : allowed) {
    // The match is exact, case included. For "c" against "a" and "b" the fault ends in: = "c" must
    // be one of "a", "b".
    if (value == a) return true;
    words += (words.empty() ? "\"" : ", \"") + std::string(a) + "\"";
  }
  return record_(name, "\"" + value + "\"", "be one of " + words);
}

bool InputCheck::inlets(const std::vector<EdgeBase*>& edges) {
  bool accepted = true;
  for (EdgeBase* edge : edges) {
    const auto* s = dynamic_cast<const Stream*>(edge);
    // Null edges end here too, since the cast of a null pointer is null.
    if (s == nullptr) continue;
    const std::string name = "inlet " + s->tag();
    // The &= evaluates its right side even after a refusal, so one bad pressure does not hide a
    // bad temperature.
    accepted &= (*this)(name + " P", s->P, inputcheck::positive);
    accepted &= (*this)(name + " T", s->T, inputcheck::positive);
    accepted &= (*this)(name + " flow", s->Tphase->totalFlow(), inputcheck::finite);
  }
  return accepted;
}

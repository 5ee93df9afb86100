/*
 * Writes a unit's exponents as text, skipping zeros and leaving out the power when it is 1, and
 * throws the error for an exponent out of range.
 */
#include "orvan/value/UnitArray.h"

#include <ostream>

#include "orvan/utility/Error.h"

void unitExponentOverflow(const char* function) {
  throw ErrorUnit(function, "unit exponent out of range", std::string());
}

template <class T>
constinit std::string UnitArrayGen<T>::buffer_;

template <class T>
void UnitArrayGen<T>::tostring(std::string& out) const {
  out.clear();
  // The first exponent alone marks a unit as not set.
  if (e_[0] == unsetUnitExponent) {
    out = "[invalid unit]";
    return;
  }
  for (int i = 0; i < ndimensions; ++i) {
    if (e_[i] == 0) continue;
    if (!out.empty()) out += ' ';
    out += uomTags_[i];
    if (e_[i] != 1) {
      out += '^';
      out += std::to_string(e_[i]);
    }
  }
}

// The returned text sits in a buffer shared by all units and lasts until the next call.
template <class T>
const std::string& UnitArrayGen<T>::tostring() const {
  tostring(buffer_);
  return buffer_;
}

template <class T>
std::ostream& UnitArrayGen<T>::print(std::ostream& os) const {
  std::string text;
  tostring(text);
  return os << text;
}

template class UnitArrayGen<int>;

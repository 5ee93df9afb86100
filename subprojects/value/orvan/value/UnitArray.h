#pragma once
// The unit of a number as nine integer exponents over fixed base symbols.
#include <climits>
#include <iosfwd>
#include <string>

#include "orvan/utility/Assert.h"

constexpr int ndimensions = 9;

// Marker held in every exponent of a unit that has not been set yet.
constexpr int unsetUnitExponent = INT_MAX;

// Throws ErrorUnit: an exponent of a product or quotient does not fit the exponent type.
[[noreturn]] void unitExponentOverflow(const char* function);

template <class T>
class UnitArrayGen {
public:
  // Base symbols in exponent order: kmol rad A m cd kg K s money (the euro sign in UTF-8).
  static constexpr const char* uomTags_[ndimensions] = {"kmol", "rad", "A", "m",           "cd",
                                                        "kg",   "K",   "s", "\xe2\x82\xac"};
  // Filled and returned by tostring(): valid only until the next call.
  static std::string buffer_;

  constexpr explicit UnitArrayGen(T n) : e_{} {
    for (int i = 0; i < ndimensions; ++i) e_[i] = n;
  }
  constexpr UnitArrayGen(T kmol, T rad, T A, T m, T cd, T kg, T K, T s, T money)
      : e_{kmol, rad, A, m, cd, kg, K, s, money} {}

  T operator[](int i) const {
    ORVAN_ASSERT(i >= 0);
    ORVAN_ASSERT(i < ndimensions);
    return e_[i];
  }
  T& operator[](int i) {
    ORVAN_ASSERT(i >= 0);
    ORVAN_ASSERT(i < ndimensions);
    return e_[i];
  }

  // An exponent that leaves the range of T is refused with ErrorUnit and leaves the unit as it
  // was: a wrapped exponent would be a different, wrong unit.
  UnitArrayGen& operator+=(const UnitArrayGen& o) {
    T r[ndimensions];
    bool overflow = false;
    for (int i = 0; i < ndimensions; ++i) overflow |= __builtin_add_overflow(e_[i], o.e_[i], &r[i]);
    if (overflow) [[unlikely]]
      unitExponentOverflow(__PRETTY_FUNCTION__);
    __builtin_memcpy(e_, r, sizeof e_);
    return *this;
  }
  UnitArrayGen& operator-=(const UnitArrayGen& o) {
    T r[ndimensions];
    bool overflow = false;
    for (int i = 0; i < ndimensions; ++i) overflow |= __builtin_sub_overflow(e_[i], o.e_[i], &r[i]);
    if (overflow) [[unlikely]]
      unitExponentOverflow(__PRETTY_FUNCTION__);
    __builtin_memcpy(e_, r, sizeof e_);
    return *this;
  }
  // Truncates toward zero; roots check exactness before they divide.
  UnitArrayGen& operator/=(T n) {
    for (int i = 0; i < ndimensions; ++i) e_[i] /= n;
    return *this;
  }

  // A fixed-size byte comparison: a few wide loads, so that the unit check of every sum
  // stays cheap.
  bool operator==(const UnitArrayGen& o) const {
    return __builtin_memcmp(e_, o.e_, sizeof e_) == 0;
  }
  bool operator==(T n) const {
    T diff = 0;
    for (int i = 0; i < ndimensions; ++i) diff |= e_[i] ^ n;
    return diff == 0;
  }

  // Only the first exponent is looked at, as everywhere the unset marker is tested.
  bool isUnset() const { return e_[0] == unsetUnitExponent; }

  void tostring(std::string& out) const;
  const std::string& tostring() const;
  std::ostream& print(std::ostream& os) const;

private:
  T e_[ndimensions];
};

template <class T>
UnitArrayGen<T> operator-(const UnitArrayGen<T>& u) {
  UnitArrayGen<T> r(u);
  for (int i = 0; i < ndimensions; ++i) r[i] = -r[i];
  return r;
}

template <class T>
std::ostream& operator<<(std::ostream& os, const UnitArrayGen<T>& u) {
  return u.print(os);
}

extern template class UnitArrayGen<int>;
using UnitArray = UnitArrayGen<int>;

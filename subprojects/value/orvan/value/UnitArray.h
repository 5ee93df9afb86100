#pragma once
// The unit of a number as nine integer exponents over fixed base symbols.
#include <climits>
#include <iosfwd>
#include <string>
#include <type_traits>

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
  // was: a wrapped exponent would be a different, wrong unit. The exponents are worked on as
  // two groups of four and the last one, without a loop, so that a unit stays in registers.
  UnitArrayGen& operator+=(const UnitArrayGen& o) {
    const Quad a0 = quad(0), a1 = quad(4), b0 = o.quad(0), b1 = o.quad(4);
    const Quad r0 = (Quad)((UQuad)a0 + (UQuad)b0), r1 = (Quad)((UQuad)a1 + (UQuad)b1);
    T r8;
    const bool last = __builtin_add_overflow(e_[8], o.e_[8], &r8);
    // A sum overflows where both operands differ in sign from it.
    if (anyNegative(((a0 ^ r0) & (b0 ^ r0)) | ((a1 ^ r1) & (b1 ^ r1))) | last) [[unlikely]]
      unitExponentOverflow(__PRETTY_FUNCTION__);
    setQuad(0, r0);
    setQuad(4, r1);
    e_[8] = r8;
    return *this;
  }
  UnitArrayGen& operator-=(const UnitArrayGen& o) {
    const Quad a0 = quad(0), a1 = quad(4), b0 = o.quad(0), b1 = o.quad(4);
    const Quad r0 = (Quad)((UQuad)a0 - (UQuad)b0), r1 = (Quad)((UQuad)a1 - (UQuad)b1);
    T r8;
    const bool last = __builtin_sub_overflow(e_[8], o.e_[8], &r8);
    // A difference overflows where the operands differ in sign and the result differs from a.
    if (anyNegative(((a0 ^ b0) & (a0 ^ r0)) | ((a1 ^ b1) & (a1 ^ r1))) | last) [[unlikely]]
      unitExponentOverflow(__PRETTY_FUNCTION__);
    setQuad(0, r0);
    setQuad(4, r1);
    e_[8] = r8;
    return *this;
  }
  // Truncates toward zero; roots check exactness before they divide.
  UnitArrayGen& operator/=(T n) {
    for (int i = 0; i < ndimensions; ++i) e_[i] /= n;
    return *this;
  }

  // Two wide comparisons and one narrow one.
  bool operator==(const UnitArrayGen& o) const {
#if defined(__SSE2__) && defined(__GNUC__)
    // One byte mask of both groups' equal lanes: a single compare and branch.
    const Quad eq = (quad(0) == o.quad(0)) & (quad(4) == o.quad(4));
    int bits;
    asm("pmovmskb %1, %0" : "=r"(bits) : "x"(eq));
    return (bits == 0xffff) & (e_[8] == o.e_[8]);
#else
    const Quad d = (quad(0) ^ o.quad(0)) | (quad(4) ^ o.quad(4));
    Wide w;
    __builtin_memcpy(&w, &d, sizeof w);
    return ((w[0] | w[1]) == 0) & (e_[8] == o.e_[8]);
#endif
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
  static_assert(std::is_same_v<T, int>, "four exponents to a 16-byte group");
  using Quad = int __attribute__((vector_size(16)));
  using UQuad = unsigned __attribute__((vector_size(16)));
  using Wide = unsigned long long __attribute__((vector_size(16)));
  Quad quad(int i) const {
    Quad q;
    __builtin_memcpy(&q, e_ + i, sizeof q);
    return q;
  }
  void setQuad(int i, Quad q) { __builtin_memcpy(e_ + i, &q, sizeof q); }
  static bool anyNegative(Quad q) {
#if defined(__SSE2__) && defined(__GNUC__)
    // The four sign bits at once. Written as the instruction rather than its intrinsic: g++
    // takes the intrinsics for calls that may throw, and a loop holding one cannot keep its
    // numbers in registers from one step to the next.
    int bits;
    asm("movmskps %1, %0" : "=r"(bits) : "x"(q));
    return bits != 0;
#else
    Wide w;
    __builtin_memcpy(&w, &q, sizeof w);
    return ((w[0] | w[1]) & 0x8000000080000000ull) != 0;
#endif
  }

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

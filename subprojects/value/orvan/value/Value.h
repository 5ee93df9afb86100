#pragma once
// A physical quantity: an automatic-differentiation number held in SI (kmol basis), the
// exponents of its unit and two flags (user input, calculated output). Arithmetic checks
// dimensions; unit texts are looked up only when a value is built from or read in a unit.
#include <iosfwd>
#include <string>
#include <type_traits>
#include <utility>

#include "orvan/value/GenericActive.h"
#include "orvan/value/PackedUnit.h"
#include "orvan/value/UnitArray.h"
#include "orvan/value/ValueInitializer.h"

// All nine exponents 0: what every test for a dimensionless value compares with.
inline constexpr UnitArray dimensionlessUnit(0);

namespace valueDetail {
// Failure paths, kept out of line so that the inline operators stay small; a unit goes
// in a register.
[[noreturn]] void throwUnits(const char* function, const char* message, PackedUnit u1,
                             PackedUnit u2);
[[noreturn]] void throwUnit(const char* function, const char* message, PackedUnit u);
}  // namespace valueDetail

template <class valuetype>
class GenericValue {
  template <class rhstype>
  static constexpr bool isValue = std::is_base_of_v<GenericValue, rhstype>;
  template <class rhstype>
  static constexpr bool isNumber = std::is_base_of_v<valuetype, rhstype>;
  template <class rhstype>
  static constexpr bool isPlain = std::is_arithmetic_v<rhstype>;
  template <class rhstype>
  static constexpr bool isOperand = isValue<rhstype> || isNumber<rhstype> || isPlain<rhstype>;

public:
  GenericValue() : value_(0.0), input_(false), output_(false), unit_(PackedUnit::unset()) {}
  GenericValue(const GenericValue& v)
      : value_(v.value_), input_(v.input_), output_(v.output_), unit_(v.unit_) {}
  GenericValue(GenericValue&& v) noexcept
      : value_(std::move(v.value_)), input_(v.input_), output_(v.output_), unit_(v.unit_) {}
  GenericValue(double x) : value_(x), input_(false), output_(false), unit_() {}
  GenericValue(double x, std::string unit);
  // One unit of the text, in SI ("bar" holds 100000).
  explicit GenericValue(std::string unit);
  GenericValue(double x, const UnitArray& u)
      : value_(x), input_(false), output_(false), unit_(u) {}
  GenericValue(double x, PackedUnit u) : value_(x), input_(false), output_(false), unit_(u) {}
  // The derivatives are scaled by the unit's factor, like the value (the offset only
  // shifts the value), so that they are derivatives of the SI number.
  GenericValue(valuetype a, std::string unit);
  GenericValue(valuetype a, const UnitArray& u)
      : value_(std::move(a)), input_(false), output_(false), unit_(u) {}
  GenericValue(valuetype a, PackedUnit u)
      : value_(std::move(a)), input_(false), output_(false), unit_(u) {}
  virtual ~GenericValue() = default;

  const valuetype& value() const { return value_; }
  valuetype& value_rw() { return value_; }
  double toDouble() const { return value_.val(); }
  double toDouble(std::string unit) const;
  double checkuom(const std::string& unit) const;

  UnitArray unit() const { return unit_.unpacked(); }
  // The unit as held: what to pass on to another value without unpacking it.
  PackedUnit packedUnit() const { return unit_; }
  std::string getUnit() const;
  std::string getUnittovector() const;
  void forceUnit(const UnitArray& u) { unit_ = PackedUnit(u); }
  void divideUnit(int n) { unit_ /= n; }

  bool input() const { return input_; }
  bool output() const { return output_; }
  void setInput() { input_ = true; }
  void unSetInput() { input_ = false; }
  void setOutput() { output_ = true; }
  void unSetOutput() { output_ = false; }

  void clear() { value_.clear(); }
  GenericValue inactivated() const {
    GenericValue r(*this);
    r.value_.clearderivative();
    return r;
  }
  std::ostream& print_(std::ostream& os) const;

  // Assignment takes the source's unit into a destination without one, and otherwise
  // needs equal units; the destination's flags never change.
  GenericValue& operator=(const GenericValue& v) {
    requireAssignable(v.unit_, __PRETTY_FUNCTION__);
    if (this != &v) {
      value_ = v.value_;
      unit_ = v.unit_;
    }
    return *this;
  }
  GenericValue& operator=(GenericValue&& v) {
    requireAssignable(v.unit_, __PRETTY_FUNCTION__);
    if (this != &v) {
      value_ = std::move(v.value_);
      unit_ = v.unit_;
    }
    return *this;
  }
  GenericValue& operator=(double x) {
    requireUnitless(__PRETTY_FUNCTION__);
    value_ = x;
    unit_ = PackedUnit();
    return *this;
  }
  GenericValue& operator=(const valuetype& a) {
    requireUnitless(__PRETTY_FUNCTION__);
    value_ = a;
    unit_ = PackedUnit();
    return *this;
  }
  // The input flag is raised first and stays raised when the assignment is refused.
  void set(double x, std::string unit) {
    GenericValue v(x, std::move(unit));
    input_ = true;
    *this = std::move(v);
  }
  void set(const GenericValue& v) {
    input_ = true;
    *this = v;
  }
  void set(const valuetype& a) {
    input_ = true;
    *this = a;
  }

  // Binary operators: the right operand is a value (or a class derived from it), a
  // number or a plain double; the result carries the left value's flags. A temporary
  // left operand is reused instead of copied.
  template <class rhstype>
  GenericValue operator+(const rhstype& b) const& {
    GenericValue r(*this);
    r.add(b, __PRETTY_FUNCTION__);
    return r;
  }
  template <class rhstype>
  GenericValue operator+(const rhstype& b) && {
    add(b, __PRETTY_FUNCTION__);
    return std::move(*this);
  }
  template <class rhstype>
  GenericValue operator-(const rhstype& b) const& {
    GenericValue r(*this);
    r.subtract(b, __PRETTY_FUNCTION__);
    return r;
  }
  template <class rhstype>
  GenericValue operator-(const rhstype& b) && {
    subtract(b, __PRETTY_FUNCTION__);
    return std::move(*this);
  }
  template <class rhstype>
  GenericValue operator*(const rhstype& b) const& {
    GenericValue r(*this);
    r.multiply(b, __PRETTY_FUNCTION__);
    return r;
  }
  template <class rhstype>
  GenericValue operator*(const rhstype& b) && {
    multiply(b, __PRETTY_FUNCTION__);
    return std::move(*this);
  }
  template <class rhstype>
  GenericValue operator/(const rhstype& b) const& {
    GenericValue r(*this);
    r.divide(b, __PRETTY_FUNCTION__);
    return r;
  }
  template <class rhstype>
  GenericValue operator/(const rhstype& b) && {
    divide(b, __PRETTY_FUNCTION__);
    return std::move(*this);
  }
  GenericValue operator-() const& {
    GenericValue r(*this);
    r.value_.negate_();
    return r;
  }
  GenericValue operator-() && {
    value_.negate_();
    return std::move(*this);
  }

  template <class rhstype>
  GenericValue& operator+=(const rhstype& b) {
    add(b, __PRETTY_FUNCTION__);
    return *this;
  }
  template <class rhstype>
  GenericValue& operator-=(const rhstype& b) {
    subtract(b, __PRETTY_FUNCTION__);
    return *this;
  }
  template <class rhstype>
  GenericValue& operator*=(const rhstype& b) {
    multiply(b, __PRETTY_FUNCTION__);
    return *this;
  }
  template <class rhstype>
  GenericValue& operator/=(const rhstype& b) {
    divide(b, __PRETTY_FUNCTION__);
    return *this;
  }

  // Comparisons need equal units (a plain double counts as dimensionless) and look at
  // the values only.
  template <class rhstype>
  bool operator==(const rhstype& b) const {
    return value_.val() == comparand(b, __PRETTY_FUNCTION__);
  }
  template <class rhstype>
  bool operator!=(const rhstype& b) const {
    return value_.val() != comparand(b, __PRETTY_FUNCTION__);
  }
  template <class rhstype>
  bool operator<(const rhstype& b) const {
    return value_.val() < comparand(b, __PRETTY_FUNCTION__);
  }
  template <class rhstype>
  bool operator<=(const rhstype& b) const {
    return value_.val() <= comparand(b, __PRETTY_FUNCTION__);
  }
  template <class rhstype>
  bool operator>(const rhstype& b) const {
    return value_.val() > comparand(b, __PRETTY_FUNCTION__);
  }
  template <class rhstype>
  bool operator>=(const rhstype& b) const {
    return value_.val() >= comparand(b, __PRETTY_FUNCTION__);
  }

  // Checks shared with the free functions; each names the calling function on failure.
  void requireDimensionless(const char* function) const {
    if (!unit_.isDimensionless()) [[unlikely]]
      valueDetail::throwUnits(function, "incompatible units", unit_, PackedUnit());
  }
  void requireSameUnit(PackedUnit u, const char* function) const {
    if (!(unit_ == u)) [[unlikely]] {
      if (unit_.isUnset() && u.isUnset()) return;  // both not set count as equal
      valueDetail::throwUnits(function, "incompatible units", unit_, u);
    }
  }
  // Products and quotients combine exponents; an unset unit would overflow them.
  void requireSet(PackedUnit u, const char* function) const {
    if (unit_.isUnset() | u.isUnset()) [[unlikely]]
      valueDetail::throwUnits(function, "incompatible units", unit_, u);
  }

private:
  void requireAssignable(PackedUnit u, const char* function) const {
    if (!(unit_ == u)) [[unlikely]] {
      if (unit_.isUnset()) return;
      valueDetail::throwUnits(function, "destination already has incompatible units", unit_, u);
    }
  }
  void requireUnitless(const char* function) const {
    if (!unit_.isDimensionless() && !unit_.isUnset()) [[unlikely]]
      valueDetail::throwUnit(function, "destination already has units", unit_);
  }

  template <class rhstype>
  void add(const rhstype& b, const char* function) {
    static_assert(isOperand<rhstype>, "a value, a number or a plain double");
    if constexpr (isValue<rhstype>) {
      const GenericValue& v = b;
      requireSameUnit(v.unit_, function);
      value_ += v.value_;
    } else {
      requireDimensionless(function);
      if constexpr (isPlain<rhstype>)
        value_ += static_cast<double>(b);
      else
        value_ += static_cast<const valuetype&>(b);
    }
  }
  template <class rhstype>
  void subtract(const rhstype& b, const char* function) {
    static_assert(isOperand<rhstype>, "a value, a number or a plain double");
    if constexpr (isValue<rhstype>) {
      const GenericValue& v = b;
      requireSameUnit(v.unit_, function);
      value_ -= v.value_;
    } else {
      requireDimensionless(function);
      if constexpr (isPlain<rhstype>)
        value_ -= static_cast<double>(b);
      else
        value_ -= static_cast<const valuetype&>(b);
    }
  }
  template <class rhstype>
  void multiply(const rhstype& b, const char* function) {
    static_assert(isOperand<rhstype>, "a value, a number or a plain double");
    if constexpr (isValue<rhstype>) {
      const GenericValue& v = b;
      requireSet(v.unit_, function);
      unit_ += v.unit_;
      value_ *= v.value_;
    } else if constexpr (isPlain<rhstype>) {
      value_ *= static_cast<double>(b);
    } else {
      value_ *= static_cast<const valuetype&>(b);
    }
  }
  template <class rhstype>
  void divide(const rhstype& b, const char* function) {
    static_assert(isOperand<rhstype>, "a value, a number or a plain double");
    if constexpr (isValue<rhstype>) {
      const GenericValue& v = b;
      requireSet(v.unit_, function);
      unit_ -= v.unit_;
      value_ /= v.value_;
    } else if constexpr (isPlain<rhstype>) {
      value_ /= static_cast<double>(b);
    } else {
      value_ /= static_cast<const valuetype&>(b);
    }
  }
  template <class rhstype>
  double comparand(const rhstype& b, const char* function) const {
    static_assert(isValue<rhstype> || isPlain<rhstype>, "a value or a plain double");
    if constexpr (isValue<rhstype>) {
      const GenericValue& v = b;
      requireSameUnit(v.unit_, function);
      return v.value_.val();
    } else {
      requireDimensionless(function);
      return static_cast<double>(b);
    }
  }

  template <class>
  friend class GenericValue;

  // The flags may sit in the number's tail padding.
  [[no_unique_address]] valuetype value_;
  bool input_;
  bool output_;
  PackedUnit unit_;
};

extern template class GenericValue<GenericActive<double>>;
using Value = GenericValue<GenericActive<double>>;

// A plain double on the left counts as dimensionless for + and -, keeps the unit for *
// and inverts it for /.
template <class valuetype>
GenericValue<valuetype> operator+(double x, const GenericValue<valuetype>& a) {
  a.requireDimensionless(__PRETTY_FUNCTION__);
  GenericValue<valuetype> r(a);
  r.value_rw() += x;
  return r;
}
template <class valuetype>
GenericValue<valuetype> operator-(double x, const GenericValue<valuetype>& a) {
  a.requireDimensionless(__PRETTY_FUNCTION__);
  GenericValue<valuetype> r(a);
  r.value_rw().negate_();
  r.value_rw() += x;
  return r;
}
template <class valuetype>
GenericValue<valuetype> operator*(double x, const GenericValue<valuetype>& a) {
  GenericValue<valuetype> r(a);
  r.value_rw() *= x;
  return r;
}
// No flags: the result is a new quantity, not the divisor.
template <class valuetype>
GenericValue<valuetype> operator/(double x, const GenericValue<valuetype>& a) {
  a.requireSet(a.packedUnit(), __PRETTY_FUNCTION__);
  return GenericValue<valuetype>(x / a.value(), -a.packedUnit());
}

// Functions of dimensionless arguments give dimensionless results without flags.
#define ORVAN_VALUE_FUNCTION(name)                                      \
  template <class valuetype>                                            \
  GenericValue<valuetype> name(const GenericValue<valuetype>& a) {      \
    a.requireDimensionless(__PRETTY_FUNCTION__);                        \
    return GenericValue<valuetype>(name(a.value()), PackedUnit());      \
  }
ORVAN_VALUE_FUNCTION(exp)
ORVAN_VALUE_FUNCTION(log)
ORVAN_VALUE_FUNCTION(log10)
ORVAN_VALUE_FUNCTION(sin)
ORVAN_VALUE_FUNCTION(asin)
ORVAN_VALUE_FUNCTION(cos)
ORVAN_VALUE_FUNCTION(acos)
ORVAN_VALUE_FUNCTION(tan)
ORVAN_VALUE_FUNCTION(atan)
ORVAN_VALUE_FUNCTION(sinh)
ORVAN_VALUE_FUNCTION(cosh)
#undef ORVAN_VALUE_FUNCTION

template <class valuetype>
GenericValue<valuetype> pow(const GenericValue<valuetype>& a, double e) {
  a.requireDimensionless(__PRETTY_FUNCTION__);
  return GenericValue<valuetype>(pow(a.value(), e), PackedUnit());
}
template <class valuetype>
GenericValue<valuetype> pow(const GenericValue<valuetype>& a, const GenericValue<valuetype>& b) {
  a.requireDimensionless(__PRETTY_FUNCTION__);
  b.requireDimensionless(__PRETTY_FUNCTION__);
  return GenericValue<valuetype>(pow(a.value(), b.value()), PackedUnit());
}
template <class valuetype>
GenericValue<valuetype> fabs(const GenericValue<valuetype>& a) {
  return GenericValue<valuetype>(fabs(a.value()), a.packedUnit());
}
template <class valuetype>
GenericValue<valuetype> sqrt(const GenericValue<valuetype>& a) {
  UnitArray u = a.unit();
  for (int i = 0; i < ndimensions; ++i)
    if (u[i] % 2 != 0)
      valueDetail::throwUnit(__PRETTY_FUNCTION__, "dimension exponents must be even",
                             a.packedUnit());
  u /= 2;
  return GenericValue<valuetype>(sqrt(a.value()), u);
}
// The power 1/3 rather than a true cube root: negative arguments give NaN.
template <class valuetype>
GenericValue<valuetype> curt(const GenericValue<valuetype>& a) {
  UnitArray u = a.unit();
  for (int i = 0; i < ndimensions; ++i)
    if (u[i] % 3 != 0)
      valueDetail::throwUnit(__PRETTY_FUNCTION__, "dimension exponents must be multiple of three",
                             a.packedUnit());
  u /= 3;
  return GenericValue<valuetype>(pow(a.value(), 1.0 / 3.0), u);
}

template <class valuetype>
bool isNan(const GenericValue<valuetype>& a) {
  return isNan(a.value().val());
}
template <class valuetype>
bool isInfinite(const GenericValue<valuetype>& a) {
  return isInfinite(a.value().val());
}

// Reference values, built at load time right after the unit engine (see
// ValueInitializer.h) and never changed.
extern const Value& T0;    // 298.15 K, reference temperature
extern const Value& P0;    // 101325 Pa, reference pressure
extern const Value& Tmin;  // 50 K, lowest admitted temperature
extern const Value& Tmax;  // 1500 K, highest admitted temperature
extern const Value& Pmin;  // 1e-5 Pa, lowest admitted pressure
extern const Value& Pmax;  // 1e10 Pa, highest admitted pressure
extern const Value& R;     // 8314.4 J/(kmol*K), gas constant
extern const Value& Zero;  // dimensionless 0
extern const Value& One;   // dimensionless 1

// The same reference numbers as plain doubles in SI, for comparisons and fixed bounds.
inline constexpr double zero = 0.0;
inline constexpr double one = 1.0;
inline constexpr double t0 = 298.15;
inline constexpr double p0 = 101325.0;
inline constexpr double r = 8314.4;
inline constexpr double tmin = 50.0;
inline constexpr double tmax = 1500.0;
inline constexpr double pmin = 1e-05;

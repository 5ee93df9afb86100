#pragma once

#include "orvan/value/BaseActive.h"
#include "orvan/value/SparsePairPool.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// Forward-mode automatic-differentiation number: a value and its derivatives
// along the directions of the current derivative context.
//
// Up to five directions the derivatives live in an inline array, so dense
// arithmetic (and every temporary of a binary operator) never touches the
// heap; above five they live in a vector of (direction, derivative) pairs
// sorted by direction. The form belongs to the current context, not to the
// number: each number keeps both stores, an operation reads and writes only
// the store of the current form, and nothing converts between them.
//
// Instantiated for double only (see GenericActive.cc).
template <class valuetype>
class GenericActive {
public:
  using Pair = std::pair<int, double>;
  // Sorted by direction, in storage recycled per thread (SparsePairPool.h).
  using Pairs = SparsePairPool::Pairs;

  // Returned by reference for a direction that has no stored pair.
  static constexpr double zero = 0.0;

  GenericActive() : val_(0), active_(false), denseDer_{} {}
  GenericActive(double x) : val_(x), active_(false), denseDer_{} {}
  // A copy is never an independent variable. Dense: all five slots are
  // copied; sparse: the pairs, leaving the dense slots at 0.
  GenericActive(const GenericActive& b) : val_(b.val_), active_(false), denseDer_{} {
    if (BaseActive::sparse())
      sparseDer_ = b.sparseDer_;
    else
      denseDer_ = b.denseDer_;
  }
  GenericActive(GenericActive&& b) noexcept : val_(b.val_), active_(false), denseDer_{} {
    if (BaseActive::sparse())
      sparseDer_.swap(b.sparseDer_);
    else
      denseDer_ = b.denseDer_;
  }

  // Copies value and current-form derivatives; never changes active_.
  GenericActive& operator=(const GenericActive& b) {
    if (&b != this) {
      val_ = b.val_;
      if (BaseActive::sparse())
        sparseDer_ = b.sparseDer_;
      else
        copyDense(b);
    }
    checkAssignment();
    return *this;
  }
  GenericActive& operator=(GenericActive&& b) noexcept {
    if (&b != this) {
      val_ = b.val_;
      if (BaseActive::sparse())
        sparseDer_.swap(b.sparseDer_);  // b is expiring; its old pairs go with it
      else
        copyDense(b);
    }
    checkAssignment();
    return *this;
  }
  GenericActive& operator=(double x) {
    val_ = x;
    clearCurrent();
    return *this;
  }

  const valuetype& val() const { return val_; }
  valuetype& Val() { return val_; }

  const double& der(int i) const {
    if (BaseActive::sparse()) return sparseDer(i);
    return static_cast<unsigned>(i) < static_cast<unsigned>(BaseActive::denseSize) ? denseDer_[i]
                                                                                   : zero;
  }
  void setDer(int i, double d);

  bool isGenericActive() const { return active_; }

  // Value and derivatives to 0; dense: all five slots, sparse: every stored
  // pair keeps its index.
  void clear() {
    val_ = 0;
    clearderivative();
  }
  void clearderivative();

  // The derivatives alone (value 0), for adding slopes without the value.
  GenericActive adval() const {
    GenericActive r(*this);
    r.val_ = 0;
    return r;
  }
  valuetype increment_(double x) { return val_ += x; }

  double dernorm() const;
  // The stored (direction, derivative) pairs of the sparse form, sorted by
  // direction: lets a sparse Jacobian be filled in one pass instead of one
  // lookup per element.
  const Pairs& sparseDerivatives() const { return sparseDer_; }
  std::string printFull() const;

  void setActive(int i);
  void setInactive(int i);

  GenericActive& operator+=(const GenericActive& b) {
    if (BaseActive::sparse())
      mergeSparse(b, 1.0, 1.0);
    else
      eachDense([&](int i) { denseDer_[i] += b.denseDer_[i]; });
    val_ += b.val_;
    return *this;
  }
  GenericActive& operator-=(const GenericActive& b) {
    if (BaseActive::sparse())
      mergeSparse(b, 1.0, -1.0);
    else
      eachDense([&](int i) { denseDer_[i] -= b.denseDer_[i]; });
    val_ -= b.val_;
    return *this;
  }
  // (ab)' = a'b + ab'
  GenericActive& operator*=(const GenericActive& b) {
    const double av = val_, bv = b.val_;
    combine(b, bv, av);
    val_ = av * bv;
    return *this;
  }
  // (a/b)' = (a' - (a/b) b') / b
  GenericActive& operator/=(const GenericActive& b) {
    const double bv = b.val_;
    const double r = val_ / bv;
    const double inv = 1.0 / bv;
    combine(b, inv, -r * inv);
    val_ = r;
    return *this;
  }
  GenericActive& operator+=(double x) {
    val_ += x;
    return *this;
  }
  GenericActive& operator-=(double x) {
    val_ -= x;
    return *this;
  }
  GenericActive& operator*=(double x) {
    scale(x);
    val_ *= x;
    return *this;
  }
  GenericActive& operator/=(double x) {
    scale(1.0 / x);
    val_ /= x;
    return *this;
  }

  GenericActive& exp_() {
    val_ = std::exp(val_);
    scale(val_);
    return *this;
  }
  GenericActive& log_() {
    if (val_ > 0) {
      const double inv = 1.0 / val_;
      val_ = std::log(val_);
      scale(inv);
    } else {
      logOutside(1.0);
      val_ = std::log(val_);
    }
    return *this;
  }
  GenericActive& log10_();
  GenericActive& sin_();
  GenericActive& asin_();
  GenericActive& cos_();
  GenericActive& acos_();
  GenericActive& tan_();
  GenericActive& atan_();
  GenericActive& sinh_();
  GenericActive& cosh_();
  GenericActive& sqrt_();
  GenericActive& curt_();
  GenericActive& fabs_();
  GenericActive& negate_() {
    scale(-1.0);
    val_ = -val_;
    return *this;
  }
  GenericActive& pow_(double e);
  GenericActive& pow_(const GenericActive& b);

private:
  // Applies f to the first denseCount() slots without a loop: the count is
  // fixed for a whole evaluation, so the jump is predicted, and a copy does
  // not become a call to memcpy.
  template <class F>
  static void eachDense(F f) {
    switch (BaseActive::denseCount()) {
      case 5: f(4); [[fallthrough]];
      case 4: f(3); [[fallthrough]];
      case 3: f(2); [[fallthrough]];
      case 2: f(1); [[fallthrough]];
      case 1: f(0); [[fallthrough]];
      default: break;
    }
  }
  void copyDense(const GenericActive& b) {
    eachDense([&](int i) { denseDer_[i] = b.denseDer_[i]; });
  }
  void clearCurrent() {
    if (BaseActive::sparse())
      sparseDer_.clear();
    else
      eachDense([&](int i) { denseDer_[i] = 0; });
  }
  void scale(double f) {
    if (BaseActive::sparse())
      scaleSparse(f);
    else
      eachDense([&](int i) { denseDer_[i] *= f; });
  }
  // this' = this' * fa + b' * fb; b may be this number itself.
  void combine(const GenericActive& b, double fa, double fb) {
    if (BaseActive::sparse())
      mergeSparse(b, fa, fb);
    else
      eachDense([&](int i) { denseDer_[i] = denseDer_[i] * fa + b.denseDer_[i] * fb; });
  }
  void checkAssignment() const {
    if (active_ && strict_ro && BaseActive::context() != 0) failAssignment();
  }

  // Out of line: the sparse form, domain edges and the failure path.
  const double& sparseDer(int i) const;
  void scaleSparse(double f);
  void mergeSparse(const GenericActive& b, double fa, double fb);
  void logOutside(double factor);
  template <class Rule>
  void forEachDer(Rule rule);
  [[noreturn]] void failAssignment() const;

  valuetype val_;
  bool active_;
  std::array<double, BaseActive::denseSize> denseDer_;
  Pairs sparseDer_;
};

using Active = GenericActive<double>;

extern template class GenericActive<double>;

// Binary operators start from a copy of their number operand (the left one
// when both are numbers) and apply the in-place rule. An lvalue operand is
// copied into the named result, which is built in the caller's object; a
// temporary operand is reused, so that a chain of sparse operations does
// not copy its pairs at every step.
#define ORVAN_ACTIVE_BINARY(OP, LEFT, RIGHT, BODY)              \
  template <class T>                                            \
  inline GenericActive<T> operator OP(const LEFT& a, RIGHT b) { \
    GenericActive<T> r(a);                                      \
    BODY;                                                       \
    return r;                                                   \
  }                                                             \
  template <class T>                                            \
  inline GenericActive<T> operator OP(LEFT&& a, RIGHT b) {      \
    GenericActive<T>& r = a;                                    \
    BODY;                                                       \
    return std::move(r);                                        \
  }
ORVAN_ACTIVE_BINARY(+, GenericActive<T>, const GenericActive<T>&, r += b)
ORVAN_ACTIVE_BINARY(-, GenericActive<T>, const GenericActive<T>&, r -= b)
ORVAN_ACTIVE_BINARY(*, GenericActive<T>, const GenericActive<T>&, r *= b)
ORVAN_ACTIVE_BINARY(/, GenericActive<T>, const GenericActive<T>&, r /= b)
ORVAN_ACTIVE_BINARY(+, GenericActive<T>, double, r += b)
ORVAN_ACTIVE_BINARY(-, GenericActive<T>, double, r -= b)
ORVAN_ACTIVE_BINARY(*, GenericActive<T>, double, r *= b)
ORVAN_ACTIVE_BINARY(/, GenericActive<T>, double, r /= b)
#undef ORVAN_ACTIVE_BINARY

#define ORVAN_ACTIVE_RIGHT(OP, BODY)                                         \
  template <class T>                                                         \
  inline GenericActive<T> operator OP(double x, const GenericActive<T>& a) { \
    GenericActive<T> r(a);                                                   \
    BODY;                                                                    \
    return r;                                                                \
  }                                                                          \
  template <class T>                                                         \
  inline GenericActive<T> operator OP(double x, GenericActive<T>&& a) {      \
    GenericActive<T>& r = a;                                                 \
    BODY;                                                                    \
    return std::move(r);                                                     \
  }
ORVAN_ACTIVE_RIGHT(+, r += x)
ORVAN_ACTIVE_RIGHT(*, r *= x)
ORVAN_ACTIVE_RIGHT(-, r.negate_(); r += x)
#undef ORVAN_ACTIVE_RIGHT

template <class T>
inline GenericActive<T> operator/(double x, const GenericActive<T>& a) {
  GenericActive<T> r(x);
  r /= a;
  return r;
}
template <class T>
inline GenericActive<T> operator-(const GenericActive<T>& a) {
  GenericActive<T> r(a);
  r.negate_();
  return r;
}
template <class T>
inline GenericActive<T> operator-(GenericActive<T>&& a) {
  a.negate_();
  return std::move(a);
}

// Comparisons look at values only.
template <class T>
inline bool operator==(const GenericActive<T>& a, const GenericActive<T>& b) {
  return a.val() == b.val();
}
template <class T>
inline bool operator!=(const GenericActive<T>& a, const GenericActive<T>& b) {
  return a.val() != b.val();
}
template <class T>
inline bool operator<(const GenericActive<T>& a, const GenericActive<T>& b) {
  return a.val() < b.val();
}
template <class T>
inline bool operator<=(const GenericActive<T>& a, const GenericActive<T>& b) {
  return a.val() <= b.val();
}
template <class T>
inline bool operator>(const GenericActive<T>& a, const GenericActive<T>& b) {
  return a.val() > b.val();
}
template <class T>
inline bool operator>=(const GenericActive<T>& a, const GenericActive<T>& b) {
  return a.val() >= b.val();
}
template <class T>
inline bool operator==(const GenericActive<T>& a, double x) {
  return a.val() == x;
}
template <class T>
inline bool operator!=(const GenericActive<T>& a, double x) {
  return a.val() != x;
}
template <class T>
inline bool operator<(const GenericActive<T>& a, double x) {
  return a.val() < x;
}
template <class T>
inline bool operator<=(const GenericActive<T>& a, double x) {
  return a.val() <= x;
}
template <class T>
inline bool operator>(const GenericActive<T>& a, double x) {
  return a.val() > x;
}
template <class T>
inline bool operator>=(const GenericActive<T>& a, double x) {
  return a.val() >= x;
}
template <class T>
inline bool operator==(double x, const GenericActive<T>& a) {
  return x == a.val();
}
template <class T>
inline bool operator!=(double x, const GenericActive<T>& a) {
  return x != a.val();
}
template <class T>
inline bool operator<(double x, const GenericActive<T>& a) {
  return x < a.val();
}
template <class T>
inline bool operator<=(double x, const GenericActive<T>& a) {
  return x <= a.val();
}
template <class T>
inline bool operator>(double x, const GenericActive<T>& a) {
  return x > a.val();
}
template <class T>
inline bool operator>=(double x, const GenericActive<T>& a) {
  return x >= a.val();
}

// Functions return a copy of their argument with the in-place rule applied
// (a temporary argument is reused).
#define ORVAN_ACTIVE_FUNCTION(NAME, CALL)                   \
  template <class T>                                        \
  inline GenericActive<T> NAME(const GenericActive<T>& a) { \
    GenericActive<T> r(a);                                  \
    r.CALL;                                                 \
    return r;                                               \
  }                                                         \
  template <class T>                                        \
  inline GenericActive<T> NAME(GenericActive<T>&& a) {      \
    a.CALL;                                                 \
    return std::move(a);                                    \
  }
ORVAN_ACTIVE_FUNCTION(exp, exp_())
ORVAN_ACTIVE_FUNCTION(log, log_())
ORVAN_ACTIVE_FUNCTION(log10, log10_())
ORVAN_ACTIVE_FUNCTION(sin, sin_())
ORVAN_ACTIVE_FUNCTION(asin, asin_())
ORVAN_ACTIVE_FUNCTION(cos, cos_())
ORVAN_ACTIVE_FUNCTION(acos, acos_())
ORVAN_ACTIVE_FUNCTION(tan, tan_())
ORVAN_ACTIVE_FUNCTION(atan, atan_())
ORVAN_ACTIVE_FUNCTION(sinh, sinh_())
ORVAN_ACTIVE_FUNCTION(cosh, cosh_())
ORVAN_ACTIVE_FUNCTION(sqrt, sqrt_())
ORVAN_ACTIVE_FUNCTION(curt, curt_())
ORVAN_ACTIVE_FUNCTION(fabs, fabs_())
#undef ORVAN_ACTIVE_FUNCTION

template <class T>
inline GenericActive<T> pow(const GenericActive<T>& a, double e) {
  GenericActive<T> r(a);
  r.pow_(e);
  return r;
}
template <class T>
inline GenericActive<T> pow(GenericActive<T>&& a, double e) {
  a.pow_(e);
  return std::move(a);
}
template <class T>
inline GenericActive<T> pow(const GenericActive<T>& a, const GenericActive<T>& b) {
  GenericActive<T> r(a);
  r.pow_(b);
  return r;
}
template <class T>
inline GenericActive<T> pow(GenericActive<T>&& a, const GenericActive<T>& b) {
  a.pow_(b);
  return std::move(a);
}

inline bool isNan(const double& x) { return x != x; }
// True for both infinities and for NaN.
inline bool isInfinite(const double& x) { return !(std::fabs(x) <= 1.7976931348623157e308); }
template <class T>
inline bool isNan(const GenericActive<T>& a) {
  return isNan(a.val());
}
template <class T>
inline bool isInfinite(const GenericActive<T>& a) {
  return isInfinite(a.val());
}

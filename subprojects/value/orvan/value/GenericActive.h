#pragma once

#include "orvan/value/BaseActive.h"
#include "orvan/value/Context.h"

#include <cmath>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <string>
#include <utility>
#include <vector>

// The sparse steps of an operator are lambdas; left out of line in a cold branch they
// would take the address of the number and keep a whole chain of temporaries in memory.
#define ORVAN_ACTIVE_INLINE __attribute__((always_inline))

namespace activeDetail {
// Two dense slots as one SSE register; the bit view selects slots by mask.
using Lane = double __attribute__((vector_size(16)));
using LaneBits = unsigned long long __attribute__((vector_size(16)));

inline Lane load(const double* p) {
  Lane l;
  __builtin_memcpy(&l, p, sizeof l);
  return l;
}
inline void store(double* p, Lane l) { __builtin_memcpy(p, &l, sizeof l); }
inline LaneBits loadMask(const std::uint64_t* p) {
  LaneBits m;
  __builtin_memcpy(&m, p, sizeof m);
  return m;
}
inline Lane broadcast(double x) { return Lane{x, x}; }
// The slots of m from now, the others from before. Written as the three SSE2 instructions
// themselves where they exist: the compiler would otherwise fold the generic form into three
// dependent steps ((now ^ before) & m) ^ before, one more on every chain. Not through the
// intrinsics: g++ takes those for calls that may throw, and a loop holding one cannot keep
// a number in registers from one step to the next.
inline Lane select(LaneBits m, Lane now, Lane before) {
#if defined(__SSE2__) && defined(__GNUC__)
  Lane mask = (Lane)m;
  asm("andpd %[m], %[now]\n\tandnpd %[before], %[m]\n\torpd %[m], %[now]"
      : [now] "+x"(now), [m] "+x"(mask)
      : [before] "x"(before));
  return now;
#else
  return (Lane)(((LaneBits)now & m) | ((LaneBits)before & ~m));
#endif
}

// The cold paths of the pair stores are entered through a thunk that keeps every register
// but its result (orvanActiveColdCall in GenericActive.cc), from an asm statement: a plain
// call would have the compiler assume that every xmm register is lost, and a chain of
// arithmetic that holds such a call in a branch it never takes would keep its temporaries
// in memory around it. For memory the asm says what a call says ("memory"): the cold
// paths allocate, and the allocator may be anyone's (a replaced operator new may count in
// a global). Only where the compiled code uses nothing but the SSE registers: with AVX the
// upper halves of the registers would be lost, and the plain call is made instead.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__SSE2__) && !defined(__AVX__)
#define ORVAN_ACTIVE_COLD_THUNK 1
#else
#define ORVAN_ACTIVE_COLD_THUNK 0
#endif
}  // namespace activeDetail

// Forward-mode automatic-differentiation number: a value and its derivatives
// along the directions of the current derivative context.
//
// Up to five directions the derivatives live in an inline array (dense form);
// above five in a vector of (direction, derivative) pairs sorted by direction
// (sparse form). The form belongs to the current context, not to the number:
// each number keeps both stores, an operation reads and writes only the store
// of the current form, and nothing converts between them.
//
// Dense arithmetic always runs over all five slots, two at a time, and keeps
// or replaces each slot by the context's masks (see BaseActive): no branch on
// the form or on the number of directions, nothing on the heap, and a chain of
// temporaries stays in registers. The pairs are reached through a pointer that
// stays null until a number gets its first pair in a sparse context; an
// operation looks at them only when one of its numbers has some, so that the
// dense form pays one predictable test of two pointers per operation.
//
// Instantiated for double only (see GenericActive.cc).
template <class valuetype>
class GenericActive {
public:
  using Pair = std::pair<int, double>;

  // Returned by reference for a direction that has no stored pair.
  static constexpr double zero = 0.0;

  GenericActive() : val_(0), denseDer_{}, pairs_(nullptr), active_(false) {}
  GenericActive(double x) : val_(x), denseDer_{}, pairs_(nullptr), active_(false) {}
  // A copy is never an independent variable. Dense: all five slots are
  // copied; sparse: the pairs, leaving the dense slots at 0.
  GenericActive(const GenericActive& b) : pairs_(nullptr), active_(false) {
    if (!BaseActive::sparse()) [[likely]] {
      val_ = b.val_;
      for (int k = 0; k < lanes; ++k) activeDetail::store(denseDer_ + 2 * k, b.lane(k));
    } else {
      Pairs* p = b.pairs_ ? cold(&coldCopied, nullptr, b.pairs_) : nullptr;
      val_ = b.val_;
      for (int k = 0; k < lanes; ++k) activeDetail::store(denseDer_ + 2 * k, activeDetail::Lane{});
      pairs_ = p;
    }
  }
  // A move passes the number on as it is, all slots included: it is how temporaries
  // travel through a chain of operators, and a mask here would be one more step on it.
  GenericActive(GenericActive&& b) noexcept : val_(b.val_), pairs_(nullptr), active_(false) {
    for (int k = 0; k < lanes; ++k) activeDetail::store(denseDer_ + 2 * k, b.lane(k));
    if (BaseActive::sparse()) [[unlikely]]
      std::swap(pairs_, b.pairs_);
  }
  ~GenericActive() {
    if (pairs_) [[unlikely]]
      coldCall(&coldDeleted, pairs_, nullptr);
  }

  // Copies value and current-form derivatives; never changes active_.
  GenericActive& operator=(const GenericActive& b) {
    if (&b != this) {
      val_ = b.val_;
      writeDense([&](activeDetail::Lane, int k) { return b.lane(k); },
                 [&]() ORVAN_ACTIVE_INLINE {
                   if (pairs_ || b.pairs_) pairs_ = cold(&coldAssigned, pairs_, b.pairs_);
                 });
    }
    checkAssignment();
    return *this;
  }
  GenericActive& operator=(GenericActive&& b) noexcept {
    if (&b != this) {
      val_ = b.val_;
      // b is expiring; its old pairs go with it.
      writeDense([&](activeDetail::Lane, int k) { return b.lane(k); },
                 [&]() ORVAN_ACTIVE_INLINE { std::swap(pairs_, b.pairs_); });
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
  // The five inline derivatives and the check slot, for reading a dense form's row in one go.
  const double* denseDerivatives() const { return denseDer_; }
  // The sixth inline slot pads the store to whole lanes, and arithmetic computes it with
  // the others whenever all five directions are in use: at no cost it carries one more
  // direction there, which a caller may seed (a weighted sum of its unknowns checks a
  // Jacobian read from five shared directions). Nothing else reads it; outside five
  // directions it holds no meaning.
  static constexpr int checkSlot = BaseActive::denseSlots - 1;
  void seedCheck(double d) { denseDer_[checkSlot] = d; }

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
  const std::vector<Pair>& sparseDerivatives() const { return pairs_ ? *pairs_ : noPairs(); }
  std::string printFull() const;

  // Makes this number the independent variable of direction i: derivative 1
  // there, 0 in the other directions of the current form. Inline in the dense
  // form, where a solver seeds every unknown at every evaluation.
  void setActive(int i) {
    if (!BaseActive::sparse() && !strict_ro && BaseActive::context() >= 1) [[likely]] {
      clearCurrent();
      if (static_cast<unsigned>(i) < static_cast<unsigned>(BaseActive::denseSize))
        denseDer_[i] = 1.0;
      if (Context* c = BaseActive::current()) c->addDirection(i, this);
      active_ = true;
      return;
    }
    setActiveOutOfLine(i);
  }
  void setInactive(int i) {
    active_ = false;
    if (BaseActive::context() < 1) return;
    if (!BaseActive::sparse()) [[likely]] {
      if (static_cast<unsigned>(i) < static_cast<unsigned>(BaseActive::denseSize))
        denseDer_[i] = 0.0;
      denseDer_[checkSlot] = 0.0;
    } else {
      setDer(i, 0.0);
    }
    if (Context* c = BaseActive::current()) c->removeDirection(i);
  }

  // Whether the number holds a pair store, and the exchange of its store
  // (null for none) with one held aside; value and dense slots stay. A caller
  // that resets numbers at every evaluation keeps their stores aside so
  // instead of freeing and allocating them again, and frees what it still
  // holds at the end with freePairs.
  bool hasPairs() const { return pairs_ != nullptr; }
  void swapPairs(std::vector<Pair>*& store) noexcept { std::swap(pairs_, store); }
  static void freePairs(std::vector<Pair>* store) noexcept {
    if (store) deletePairs(store);
  }

  GenericActive& operator+=(const GenericActive& b) {
    val_ += b.val_;
    writeDense([&](activeDetail::Lane d, int k) { return d + b.lane(k); },
               [&]() ORVAN_ACTIVE_INLINE { combinePairs(b, 1.0, 1.0); });
    return *this;
  }
  GenericActive& operator-=(const GenericActive& b) {
    val_ -= b.val_;
    writeDense([&](activeDetail::Lane d, int k) { return d - b.lane(k); },
               [&]() ORVAN_ACTIVE_INLINE { combinePairs(b, 1.0, -1.0); });
    return *this;
  }
  // (ab)' = a'b + ab'
  GenericActive& operator*=(const GenericActive& b) {
    const double av = val_, bv = b.val_;
    val_ = av * bv;
    combine(b, bv, av);
    return *this;
  }
  // (a/b)' = (a' - (a/b) b') / b
  GenericActive& operator/=(const GenericActive& b) {
    const double bv = b.val_;
    const double r = val_ / bv;
    const double inv = 1.0 / bv;
    val_ = r;
    combine(b, inv, -r * inv);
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
  static constexpr int lanes = BaseActive::denseSlots / 2;

  activeDetail::Lane lane(int k) const { return activeDetail::load(denseDer_ + 2 * k); }
  // Every slot gets f(its lane, lane index) where the context writes, and keeps
  // its value elsewhere; in sparse form no slot is written and onPairs does the work.
  // With all five slots in use no mask is needed: the common case costs one test of
  // a flag and the arithmetic itself. The lanes are written out: a loop would keep
  // the number in memory.
  template <class F, class P>
  ORVAN_ACTIVE_INLINE void writeDense(F f, P onPairs) {
    if (BaseActive::allSlots()) [[likely]] {
      const activeDetail::Lane n0 = f(lane(0), 0), n1 = f(lane(1), 1), n2 = f(lane(2), 2);
      activeDetail::store(denseDer_, n0);
      activeDetail::store(denseDer_ + 2, n1);
      activeDetail::store(denseDer_ + 4, n2);
    } else if (BaseActive::sparse()) [[unlikely]] {
      onPairs();
    } else if (BaseActive::denseCount() != 0) {
      // Without directions (residuals alone) no slot is written: the lanes are skipped.
      writeLane(f, 0);
      writeLane(f, 1);
      writeLane(f, 2);
    }
  }
  template <class F>
  void writeDense(F f) {
    writeDense(f, []() ORVAN_ACTIVE_INLINE {});
  }
  template <class F>
  void writeLane(F& f, int k) {
    const activeDetail::Lane d = lane(k);
    activeDetail::store(
        denseDer_ + 2 * k,
        activeDetail::select(activeDetail::loadMask(BaseActive::writeMask_ + 2 * k), f(d, k), d));
  }
  void clearCurrent() {
    writeDense([](activeDetail::Lane, int) { return activeDetail::Lane{0.0, 0.0}; },
               [&]() ORVAN_ACTIVE_INLINE {
                 if (pairs_) coldCall(&coldCleared, pairs_, nullptr);
               });
  }
  void scale(double f) {
    const activeDetail::Lane m = activeDetail::broadcast(f);
    writeDense([m](activeDetail::Lane d, int) { return d * m; },
               [&]() ORVAN_ACTIVE_INLINE {
                 if (pairs_) coldCall(&coldScaled, pairs_, nullptr, f);
               });
  }
  // this' = this' * fa + b' * fb; b may be this number itself.
  void combine(const GenericActive& b, double fa, double fb) {
    const activeDetail::Lane ma = activeDetail::broadcast(fa), mb = activeDetail::broadcast(fb);
    writeDense([&](activeDetail::Lane d, int k) { return d * ma + b.lane(k) * mb; },
               [&]() ORVAN_ACTIVE_INLINE { combinePairs(b, fa, fb); });
  }
  ORVAN_ACTIVE_INLINE void combinePairs(const GenericActive& b, double fa, double fb) {
    if (pairs_ || b.pairs_) pairs_ = cold(&coldCombined, pairs_, b.pairs_, fa, fb);
  }
  void checkAssignment() const {
    if (active_ && strict_ro && BaseActive::context() != 0) [[unlikely]]
      failAssignment();
  }

  // Out of line: the sparse form, domain edges and the failure path. The
  // functions on pairs act only in a sparse context, and take and give the
  // stores by pointer, so that the number itself never leaves its registers.
  // Two numbers never share a store: equal pointers mean the same number.
  using Pairs = std::vector<Pair>;
  static const Pairs& noPairs();
  static Pairs* newPairs();
  const double& sparseDer(int i) const;
  static Pairs* copiedPairs(const Pairs* b);
  static Pairs* assignedPairs(Pairs* a, const Pairs* b);
  static void clearedPairs(Pairs* a);
  static void scaledPairs(Pairs* a, double f);
  static Pairs* combinedPairs(Pairs* a, const Pairs* b, double fa, double fb);
  static void deletePairs(Pairs* a);

  // The same as entries of the thunk: one signature for all, nothing thrown. A failure
  // (the allocator's) is kept and answered with coldFailed(), and the operator throws it
  // on its own path, before it changes anything.
  using ColdEntry = Pairs* (*)(Pairs* a, const Pairs* b, double fa, double fb) noexcept;
  [[gnu::cold]] static Pairs* coldCopied(Pairs*, const Pairs* b, double, double) noexcept;
  [[gnu::cold]] static Pairs* coldAssigned(Pairs* a, const Pairs* b, double, double) noexcept;
  [[gnu::cold]] static Pairs* coldCleared(Pairs* a, const Pairs*, double, double) noexcept;
  [[gnu::cold]] static Pairs* coldScaled(Pairs* a, const Pairs*, double f, double) noexcept;
  [[gnu::cold]] static Pairs* coldCombined(Pairs* a, const Pairs* b, double fa,
                                           double fb) noexcept;
  [[gnu::cold]] static Pairs* coldDeleted(Pairs* a, const Pairs*, double, double) noexcept;
  static Pairs* coldFailed() { return reinterpret_cast<Pairs*>(alignof(Pairs)); }
  [[noreturn, gnu::cold]] static void rethrowCold();

  // The entry f on a, b, fa, fb; cold() for the entries that may fail.
  ORVAN_ACTIVE_INLINE static Pairs* coldCall(ColdEntry f, Pairs* a, const Pairs* b,
                                             double fa = 0, double fb = 0) {
#if ORVAN_ACTIVE_COLD_THUNK
    register double x0 asm("xmm0") = fa;
    register double x1 asm("xmm1") = fb;
    Pairs* r;
    // Below the stack pointer lies the red zone, which the compiler may be using here.
    asm volatile(
        "lea -128(%%rsp), %%rsp\n\t"
        "call orvanActiveColdCall\n\t"
        "lea 128(%%rsp), %%rsp"
        : "=a"(r)
        : "0"(f), "D"(a), "S"(b), "x"(x0), "x"(x1)
        : "cc", "memory");
    return r;
#else
    return f(a, b, fa, fb);
#endif
  }
  ORVAN_ACTIVE_INLINE static Pairs* cold(ColdEntry f, Pairs* a, const Pairs* b, double fa = 0,
                                         double fb = 0) {
    Pairs* r = coldCall(f, a, b, fa, fb);
    if (r == coldFailed()) [[unlikely]]
      rethrowCold();
    return r;
  }
  Pairs& ownPairs();
  void setActiveOutOfLine(int i);
  void logOutside(double factor);
  template <class Rule>
  void forEachDer(Rule rule);
  [[noreturn]] static void failAssignment();

  valuetype val_;
  // Not over-aligned on purpose: Values sit in the virtual bases of most model classes,
  // and a 16-byte member there lets the compiler assume 16-byte alignment for base
  // subobjects the layout places at 8 bytes (crashes in constructors as classes grow).
  // The lanes are loaded and stored unaligned.
  double denseDer_[BaseActive::denseSlots];
  std::vector<Pair>* pairs_;
  // Last, so that the flags of a Value holding this number fill the padding after it.
  bool active_;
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

#include "orvan/value/GenericActive.h"

#include "EmptyStores.h"
#include "orvan/utility/Assert.h"
#include "orvan/value/Context.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>

#if ORVAN_ACTIVE_COLD_THUNK
// Calls the entry in rax with the arguments in rdi, rsi, xmm0 and xmm1 and returns its
// result in rax, keeping every other register the System V ABI lets a call destroy: the
// general ones and all sixteen xmm registers (the code around it uses no wider ones).
// Entered from an asm statement below the caller's red zone, at any stack alignment.
asm(R"(
  .pushsection .text
  .p2align 4
  .globl orvanActiveColdCall
  .type orvanActiveColdCall, @function
orvanActiveColdCall:
  .cfi_startproc
  pushq %rbp
  .cfi_def_cfa_offset 16
  .cfi_offset %rbp, -16
  movq %rsp, %rbp
  .cfi_def_cfa_register %rbp
  pushq %rcx
  pushq %rdx
  pushq %rsi
  pushq %rdi
  pushq %r8
  pushq %r9
  pushq %r10
  pushq %r11
  andq $-16, %rsp
  subq $256, %rsp
  movaps %xmm0, 0(%rsp)
  movaps %xmm1, 16(%rsp)
  movaps %xmm2, 32(%rsp)
  movaps %xmm3, 48(%rsp)
  movaps %xmm4, 64(%rsp)
  movaps %xmm5, 80(%rsp)
  movaps %xmm6, 96(%rsp)
  movaps %xmm7, 112(%rsp)
  movaps %xmm8, 128(%rsp)
  movaps %xmm9, 144(%rsp)
  movaps %xmm10, 160(%rsp)
  movaps %xmm11, 176(%rsp)
  movaps %xmm12, 192(%rsp)
  movaps %xmm13, 208(%rsp)
  movaps %xmm14, 224(%rsp)
  movaps %xmm15, 240(%rsp)
  call *%rax
  movaps 0(%rsp), %xmm0
  movaps 16(%rsp), %xmm1
  movaps 32(%rsp), %xmm2
  movaps 48(%rsp), %xmm3
  movaps 64(%rsp), %xmm4
  movaps 80(%rsp), %xmm5
  movaps 96(%rsp), %xmm6
  movaps 112(%rsp), %xmm7
  movaps 128(%rsp), %xmm8
  movaps 144(%rsp), %xmm9
  movaps 160(%rsp), %xmm10
  movaps 176(%rsp), %xmm11
  movaps 192(%rsp), %xmm12
  movaps 208(%rsp), %xmm13
  movaps 224(%rsp), %xmm14
  movaps 240(%rsp), %xmm15
  leaq -64(%rbp), %rsp
  popq %r11
  popq %r10
  popq %r9
  popq %r8
  popq %rdi
  popq %rsi
  popq %rdx
  popq %rcx
  popq %rbp
  .cfi_def_cfa %rsp, 8
  ret
  .cfi_endproc
  .size orvanActiveColdCall, .-orvanActiveColdCall
  .popsection
)");
#endif

namespace {

// The NaN that 0/0 produces at run time (on x86-64 the one with the sign bit
// set, which prints as "-nan"); computed, not folded by the compiler.
double nanDerivative() {
  volatile double z = 0.0;
  return z / z;
}

// Pair vectors of numbers that are gone, emptied but with their buffers, for the next
// number that gets pairs: a sparse chain creates and destroys a store with every
// temporary, and once the list is warm none of them reaches the heap. One thread, as all
// of the derivative state; a plain array, so that nothing of it is destroyed at exit.
// Both the number of stores and the buffer each may keep are bounded, so that the list
// never holds more than a few megabytes however large a Jacobian was.
constexpr int emptyStoreLimit = 256;
constexpr std::size_t keptCapacityLimit = 4096;
std::vector<std::pair<int, double>>* emptyStores[emptyStoreLimit];
int emptyStoreCount = 0;

// Makes room for n pairs in a, in whole powers of two from four pairs up: stores of a
// few sizes only, so that a store taken from the list soon fits whichever temporary
// takes it, and growth stays geometric for pairs added one at a time.
template <class Pair>
void reserveFor(std::vector<Pair>& a, std::size_t n) {
  if (a.capacity() < n) a.reserve(std::bit_ceil(std::max<std::size_t>(n, 4)));
}

// Scales a's pairs by fa, then merges b's pairs into a with the contribution
// add(b') each: a pair missing in a is inserted as (i, 0) first, and no pair
// is ever removed. Walks both sorted lists once; when b brings new indices,
// a grows once and is merged from the back, in place.
template <class Pair, class Add>
void mergePairs(std::vector<Pair>& a, const std::vector<Pair>& b, double fa, Add add) {
  if (fa != 1.0)
    for (auto& p : a) p.second *= fa;
  const std::size_t na = a.size(), nb = b.size();
  std::size_t extra = 0;
  {
    std::size_t i = 0, j = 0;
    while (i < na && j < nb) {
      if (a[i].first < b[j].first) {
        ++i;
      } else {
        if (a[i].first > b[j].first)
          ++extra;
        else
          ++i;
        ++j;
      }
    }
    extra += nb - j;
  }
  if (extra == 0) {
    std::size_t i = 0;
    for (const auto& q : b) {
      while (a[i].first < q.first) ++i;
      a[i].second = a[i].second + add(q.second);
    }
    return;
  }
  reserveFor(a, na + extra);
  a.resize(na + extra);
  std::ptrdiff_t i = static_cast<std::ptrdiff_t>(na) - 1, j = static_cast<std::ptrdiff_t>(nb) - 1;
  std::ptrdiff_t k = static_cast<std::ptrdiff_t>(na + extra) - 1;
  while (j >= 0) {
    if (i >= 0 && a[i].first > b[j].first) {
      a[k--] = a[i--];
    } else if (i >= 0 && a[i].first == b[j].first) {
      a[k] = a[i--];
      a[k].second = a[k].second + add(b[j--].second);
      --k;
    } else {
      a[k--] = Pair(b[j].first, 0.0 + add(b[j].second));
      --j;
    }
  }
}

// mergePairs(a, a, fa, add) without a copy of a: the same indices on both
// sides, so every pair is its scaled self plus add of what it was before.
template <class Pair, class Add>
void mergeIntoItself(std::vector<Pair>& a, double fa, Add add) {
  for (auto& p : a) {
    const double before = p.second;
    double scaled = before;
    if (fa != 1.0) scaled = before * fa;
    p.second = scaled + add(before);
  }
}

}  // namespace

namespace activeDetail {
// The failure of the last cold entry that failed, thrown again by the operator that called it.
thread_local std::exception_ptr coldFailure;

void releaseEmptyStores() {
  while (emptyStoreCount > 0) delete emptyStores[--emptyStoreCount];
}

// What a cold entry that may fail returns: f's result, or, with f's failure
// kept in coldFailure, the marker failed.
template <class P, class F>
P* keepingFailure(F f, P* failed) noexcept {
  try {
    return f();
  } catch (...) {
    coldFailure = std::current_exception();
    return failed;
  }
}
}  // namespace activeDetail

template <class valuetype>
typename GenericActive<valuetype>::Pairs* GenericActive<valuetype>::coldCopied(Pairs*,
                                                                             const Pairs* b,
                                                                             double,
                                                                             double) noexcept {
  return activeDetail::keepingFailure([&] { return copiedPairs(b); }, coldFailed());
}

template <class valuetype>
typename GenericActive<valuetype>::Pairs* GenericActive<valuetype>::coldAssigned(
    Pairs* a, const Pairs* b, double, double) noexcept {
  return activeDetail::keepingFailure([&] { return assignedPairs(a, b); }, coldFailed());
}

template <class valuetype>
typename GenericActive<valuetype>::Pairs* GenericActive<valuetype>::coldCleared(Pairs* a,
                                                                              const Pairs*,
                                                                              double,
                                                                              double) noexcept {
  clearedPairs(a);
  return a;
}

template <class valuetype>
typename GenericActive<valuetype>::Pairs* GenericActive<valuetype>::coldScaled(Pairs* a,
                                                                             const Pairs*,
                                                                             double f,
                                                                             double) noexcept {
  scaledPairs(a, f);
  return a;
}

template <class valuetype>
typename GenericActive<valuetype>::Pairs* GenericActive<valuetype>::coldCombined(
    Pairs* a, const Pairs* b, double fa, double fb) noexcept {
  return activeDetail::keepingFailure([&] { return combinedPairs(a, b, fa, fb); }, coldFailed());
}

template <class valuetype>
typename GenericActive<valuetype>::Pairs* GenericActive<valuetype>::coldDeleted(Pairs* a,
                                                                              const Pairs*,
                                                                              double,
                                                                              double) noexcept {
  deletePairs(a);
  return nullptr;
}

template <class valuetype>
void GenericActive<valuetype>::rethrowCold() {
  std::exception_ptr e = std::move(activeDetail::coldFailure);
  activeDetail::coldFailure = nullptr;
  std::rethrow_exception(e);
}

template <class valuetype>
typename GenericActive<valuetype>::Pairs* GenericActive<valuetype>::newPairs() {
  if (emptyStoreCount > 0) return emptyStores[--emptyStoreCount];
  return new Pairs;
}

template <class valuetype>
const std::vector<typename GenericActive<valuetype>::Pair>& GenericActive<valuetype>::noPairs() {
  static const std::vector<Pair> none;
  return none;
}

template <class valuetype>
std::vector<typename GenericActive<valuetype>::Pair>& GenericActive<valuetype>::ownPairs() {
  if (!pairs_) pairs_ = newPairs();
  return *pairs_;
}

template <class valuetype>
void GenericActive<valuetype>::deletePairs(Pairs* a) {
  if (emptyStoreCount == emptyStoreLimit) {
    delete a;
    return;
  }
  if (a->capacity() > keptCapacityLimit)
    Pairs().swap(*a);
  else
    a->clear();
  emptyStores[emptyStoreCount++] = a;
}

template <class valuetype>
typename GenericActive<valuetype>::Pairs* GenericActive<valuetype>::copiedPairs(const Pairs* b) {
  if (!BaseActive::sparse()) return nullptr;
  Pairs* a = newPairs();
  try {
    reserveFor(*a, b->size());
    *a = *b;
  } catch (...) {
    deletePairs(a);
    throw;
  }
  return a;
}

template <class valuetype>
typename GenericActive<valuetype>::Pairs* GenericActive<valuetype>::assignedPairs(Pairs* a,
                                                                                const Pairs* b) {
  if (!BaseActive::sparse()) return a;
  if (!b) {
    a->clear();
    return a;
  }
  if (!a) a = newPairs();
  reserveFor(*a, b->size());
  *a = *b;
  return a;
}

template <class valuetype>
void GenericActive<valuetype>::clearedPairs(Pairs* a) {
  if (BaseActive::sparse()) a->clear();
}

template <class valuetype>
const double& GenericActive<valuetype>::sparseDer(int i) const {
  const std::vector<Pair>& pairs = sparseDerivatives();
  auto it = std::lower_bound(pairs.begin(), pairs.end(), i,
                             [](const Pair& p, int k) { return p.first < k; });
  return (it != pairs.end() && it->first == i) ? it->second : zero;
}

template <class valuetype>
void GenericActive<valuetype>::setDer(int i, double d) {
  if (BaseActive::context() < 1) return;
  if (BaseActive::sparse()) {
    std::vector<Pair>& pairs = ownPairs();
    auto it = std::lower_bound(pairs.begin(), pairs.end(), i,
                               [](const Pair& p, int k) { return p.first < k; });
    if (it != pairs.end() && it->first == i)
      it->second = d;
    else {
      const auto at = it - pairs.begin();
      reserveFor(pairs, pairs.size() + 1);
      pairs.insert(pairs.begin() + at, Pair(i, d));
    }
  } else if (static_cast<unsigned>(i) < static_cast<unsigned>(BaseActive::denseSize)) {
    denseDer_[i] = d;
  }
}

template <class valuetype>
void GenericActive<valuetype>::clearderivative() {
  if (BaseActive::sparse()) {
    if (pairs_)
      for (auto& p : *pairs_) p.second = 0;
  } else {
    for (int i = 0; i < BaseActive::denseSlots; ++i) denseDer_[i] = 0;
  }
}

template <class valuetype>
double GenericActive<valuetype>::dernorm() const {
  double s = 0;
  if (BaseActive::sparse())
    for (const auto& p : sparseDerivatives()) s += std::fabs(p.second);
  else
    for (int i = 0; i < BaseActive::denseSize; ++i) s += std::fabs(denseDer_[i]);
  return s;
}

template <class valuetype>
std::string GenericActive<valuetype>::printFull() const {
  // One stream for the process: the locale and buffer are set up once.
  static std::ostringstream out;
  out.str("");
  out.clear();
  out << val_ << " [ ";
  const int n = BaseActive::context();
  if (!BaseActive::sparse()) {
    for (int i = 0, m = BaseActive::denseCount(); i < m; ++i) out << denseDer_[i] << ' ';
  } else if (n < 200) {
    for (int i = 0; i < n; ++i) out << der(i) << ' ';
  } else {
    for (const auto& p : sparseDerivatives()) out << " (" << p.first << ')' << p.second;
  }
  out << " ]";
  return out.str();
}

template <class valuetype>
void GenericActive<valuetype>::setActiveOutOfLine(int i) {
  ORVAN_ASSERT(!strict_ro || !active_);
  clearCurrent();
  if (BaseActive::context() < 1) {
    active_ = true;
    return;
  }
  setDer(i, 1.0);
  if (Context* c = BaseActive::current()) c->addDirection(i, this);
  active_ = true;
}

template <class valuetype>
void GenericActive<valuetype>::failAssignment() {
  std::cout << "severe error: incorrect derivative calculation" << std::endl;
  assertionFailed("(numdir == 0) || !strict_ro || !active_", __FILE__, __LINE__,
                  __PRETTY_FUNCTION__);
}

template <class valuetype>
void GenericActive<valuetype>::scaledPairs(Pairs* a, double f) {
  if (BaseActive::sparse())
    for (auto& p : *a) p.second *= f;
}

template <class valuetype>
typename GenericActive<valuetype>::Pairs* GenericActive<valuetype>::combinedPairs(Pairs* a,
                                                                                const Pairs* b,
                                                                                double fa,
                                                                                double fb) {
  if (!BaseActive::sparse()) return a;
  auto add = [fb](double d) { return d * fb; };
  if (!b) {
    mergePairs(*a, noPairs(), fa, add);
  } else if (a == b) {
    // The right operand is the number itself: its pairs are read as they were before.
    mergeIntoItself(*a, fa, add);
  } else {
    if (!a) a = newPairs();
    mergePairs(*a, *b, fa, add);
  }
  return a;
}

template <class valuetype>
template <class Rule>
void GenericActive<valuetype>::forEachDer(Rule rule) {
  if (pairs_ && BaseActive::sparse())
    for (auto& p : *pairs_) p.second = rule(p.second);
  alignas(16) double now[BaseActive::denseSlots];
  for (int i = 0; i < BaseActive::denseSlots; ++i) now[i] = rule(denseDer_[i]);
  writeDense([&](activeDetail::Lane, int k) { return activeDetail::load(now + 2 * k); });
}

// log and log10 at x <= 0 or NaN: at 0 a non-negative derivative is divided
// by +0 (+inf, or NaN for 0); everything else is NaN.
template <class valuetype>
void GenericActive<valuetype>::logOutside(double factor) {
  const double x = val_;
  const double nan = nanDerivative();
  const double pz = 0.0 * factor;
  forEachDer([x, nan, pz](double d) { return (x == 0 && d >= 0) ? d / pz : nan; });
}

template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::log10_() {
  constexpr double ln10 = 2.302585092994046;
  if (val_ > 0) {
    const double f = 1.0 / (val_ * ln10);
    scale(f);
  } else {
    logOutside(ln10);
  }
  val_ = std::log10(val_);
  return *this;
}

template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::sin_() {
  scale(std::cos(val_));
  val_ = std::sin(val_);
  return *this;
}

template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::cos_() {
  scale(-std::sin(val_));
  val_ = std::cos(val_);
  return *this;
}

template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::tan_() {
  const double c = std::cos(val_);
  scale(1.0 / (c * c));
  val_ = std::tan(val_);
  return *this;
}

template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::asin_() {
  const double x = val_;
  if (x >= -1 && x <= 1)
    scale(1.0 / std::sqrt(1 - x * x));  // +inf at the ends: +-inf, or NaN for 0
  else
    forEachDer([nan = nanDerivative()](double) { return nan; });
  val_ = std::asin(x);
  return *this;
}

template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::acos_() {
  const double x = val_;
  if (x >= -1 && x <= 1)
    scale(-1.0 / std::sqrt(1 - x * x));
  else
    forEachDer([nan = nanDerivative()](double) { return nan; });
  val_ = std::acos(x);
  return *this;
}

template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::atan_() {
  scale(1.0 / (1 + val_ * val_));
  val_ = std::atan(val_);
  return *this;
}

template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::sinh_() {
  scale(std::cosh(val_));
  val_ = std::sinh(val_);
  return *this;
}

template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::cosh_() {
  scale(std::sinh(val_));
  val_ = std::cosh(val_);
  return *this;
}

template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::sqrt_() {
  const double s = std::sqrt(val_);
  if (s > 0) {
    scale(0.5 / s);
  } else {
    // At 0 the slope is infinite: +inf for a rising argument, NaN where the
    // argument does not move or falls; below 0 everything is NaN.
    const bool atZero = (s == 0);
    forEachDer(
        [atZero, nan = nanDerivative()](double d) { return (atZero && d >= 0) ? d / 0.0 : nan; });
  }
  val_ = s;
  return *this;
}

template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::curt_() {
  const double x = val_;
  if (x > 0) {
    scale(1.0 / (3 * std::pow(x, 2.0 / 3.0)));
  } else {
    const bool atZero = (x == 0);
    forEachDer(
        [atZero, nan = nanDerivative()](double d) { return (atZero && d >= 0) ? d / 0.0 : nan; });
  }
  val_ = std::pow(x, 1.0 / 3.0);
  return *this;
}

template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::fabs_() {
  const double x = val_;
  if (x > 0) {
    // unchanged
  } else if (x < 0) {
    scale(-1.0);
  } else {
    forEachDer([](double d) { return std::fabs(d); });  // at 0 or NaN
  }
  val_ = std::fabs(x);
  return *this;
}

// x^e has the slope e x^(e-1); for e = 0 the result is the constant 1 and the
// slope is 0, also at x = 0 where the general formula gives 0 * inf.
template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::pow_(double e) {
  const double x = val_;
  scale(e == 0 ? 0.0 : e * std::pow(x, e - 1));
  val_ = std::pow(x, e);
  return *this;
}

// a^b: a' b a^(b-1) + b' ln(a) a^b. The second term enters only where b'
// is non-zero: for a constant exponent ln(a) must not turn the derivative
// into NaN at a = 0 or a < 0 (a^2 at 0 has the slope 0, (-2)^2 the slope -4).
template <class valuetype>
GenericActive<valuetype>& GenericActive<valuetype>::pow_(const GenericActive& b) {
  const double a = val_, e = b.val_;
  const double r = std::pow(a, e);
  const double fa = e == 0 ? 0.0 : e * std::pow(a, e - 1);
  const double fb = std::log(a) * r;
  auto add = [fb](double d) { return d != 0 ? d * fb : 0.0; };
  if ((pairs_ || b.pairs_) && BaseActive::sparse()) {
    if (&b == this) {
      mergeIntoItself(*pairs_, fa, add);
    } else {
      mergePairs(ownPairs(), b.sparseDerivatives(), fa, add);
    }
  }
  alignas(16) double now[BaseActive::denseSlots];
  for (int i = 0; i < BaseActive::denseSlots; ++i) now[i] = denseDer_[i] * fa + add(b.denseDer_[i]);
  writeDense([&](activeDetail::Lane, int k) { return activeDetail::load(now + 2 * k); });
  val_ = r;
  return *this;
}

template class GenericActive<double>;

// Dense derivative arithmetic, temporaries of binary operators included,
// must not touch the heap: it runs inside every model evaluation.
#include "ScopedContext.h"
#include "orvan/value/GenericActive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>

namespace {
long allocations = 0;
}

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

Active chain(const Active& x, const Active& y) {
  Active r = x * y + 3.0 * x - y / x + 2.0 / y - (-x);
  r = r * exp(x / 10.0) + log(y) * sqrt(x) - pow(x, 1.5) + pow(x, y) + fabs(-y) + curt(x);
  r += sin(x) * cos(y) + tan(x / 4.0) + atan(y) + sinh(x / 5.0) + cosh(y / 5.0) + log10(x);
  r *= asin(x / 10.0) + acos(y / 10.0);
  r /= x;
  r -= y;
  return r;
}

TEST(DenseAllocation, ArithmeticDoesNotAllocate) {
  for (int n : {0, 1, 5}) {
    SCOPED_TRACE(n);
    ScopedContext c(n);
    Active x(2), y(3);
    if (n > 0) {
      x.setActive(0);
      y.setActive(n - 1);
    }
    const long before = allocations;
    Active r = chain(x, y);
    Active copy(r);
    copy = r;
    copy = 1.0;
    const double norm = r.dernorm() + copy.adval().val();
    const long after = allocations;
    EXPECT_EQ(after - before, 0);
    EXPECT_EQ(norm > 0, n > 0);  // derivatives flowed only where directions exist
    if (n > 0) {
      x.setInactive(0);
      y.setInactive(n - 1);
    }
  }
}

// The counter sees the sparse form's pairs, so the test above is not vacuous.
TEST(DenseAllocation, SparseFormUsesTheHeap) {
  ScopedContext c(6);
  Active x(2);
  x.setDer(5, 1);
  const long before = allocations;
  Active r = x * x;
  EXPECT_GT(allocations - before, 0);
  EXPECT_EQ(r.der(5), 4);
}

// Above five directions the temporaries of a chain take their pair stores from the
// ones earlier temporaries left behind, buffers included: once warm, nothing is allocated.
TEST(DenseAllocation, SparseTemporariesReuseTheirStorage) {
  ScopedContext c(8);
  Active x(2), y(3);
  x.setDer(0, 1);
  y.setDer(7, 1);
  y.setDer(3, 0.5);
  const Active first = chain(x, y);
  Active r = chain(x, y);
  r = chain(x, y);  // the assignment's peak: the old pairs live until it ends
  const long before = allocations;
  for (int k = 0; k < 10; ++k) r = chain(x, y);
  EXPECT_EQ(allocations - before, 0);
  EXPECT_EQ(r.sparseDerivatives(), first.sparseDerivatives());
  EXPECT_EQ(r.sparseDerivatives().size(), 3u);
}

// A number multiplied or raised by itself reads its own pairs as they were before.
TEST(DenseAllocation, SparseSelfOperandsNeedNoCopy) {
  ScopedContext c(8);
  Active x(2);
  x.setDer(1, 1);
  x.setDer(6, 0.5);
  Active sq = x * x, p = pow(x, x);
  const long before = allocations;
  sq *= sq;   // x^4: 4 x^3 x'
  p.pow_(p);  // p^p with p = x^x
  EXPECT_EQ(allocations - before, 0);
  EXPECT_EQ(sq.val(), 16);
  EXPECT_EQ(sq.der(1), 32);
  EXPECT_EQ(sq.der(6), 16);
  const double pv = 4, dp = pv * (std::log(2.0) + 1);  // (x^x)' = x^x (ln x + 1)
  const double dpp = std::pow(pv, pv) * (std::log(pv) + 1) * dp;
  EXPECT_NEAR(p.der(1), dpp, 1e-9 * dpp);
  EXPECT_NEAR(p.der(6), 0.5 * dpp, 1e-9 * dpp);
}

// Many pairs added one at a time to one number, and numbers dying with large stores:
// the stores kept for reuse stay bounded and the values are right.
TEST(DenseAllocation, LargeSparseStoresStayCorrect) {
  ScopedContext c(20000);
  Active a(1);
  for (int i = 0; i < 20000; i += 2) a.setDer(i, i);
  for (int k = 0; k < 300; ++k) {
    Active t = a * 2.0 + a;
    EXPECT_EQ(t.der(19998), 3 * 19998.0);
  }
  EXPECT_EQ(a.sparseDerivatives().size(), 10000u);
}

}  // namespace

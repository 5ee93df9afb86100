// Dense derivative arithmetic, temporaries of binary operators included,
// must not touch the heap: it runs inside every model evaluation.
#include "ScopedContext.h"
#include "orvan/value/GenericActive.h"
#include "orvan/value/SparsePairPool.h"

#include <gtest/gtest.h>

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

// While a sparse Jacobian is assembled, temporaries take their pairs' storage from
// the blocks earlier temporaries gave back: once the first evaluation has filled the
// free lists, the same arithmetic reaches the heap no more, and gives the same
// numbers. Leaving the sparse form hands the blocks back.
TEST(DenseAllocation, SparseTemporariesReuseTheirStorage) {
  {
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
    EXPECT_GT(SparsePairPool::pooled(), 0u);
  }
  EXPECT_EQ(SparsePairPool::pooled(), 0u);
}

}  // namespace

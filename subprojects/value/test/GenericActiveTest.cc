// Storage forms, copies, assignment, text and norm of derivative numbers.
#include "ScopedContext.h"
#include "orvan/value/Context.h"
#include "orvan/value/GenericActive.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GenericActiveForm, FiveDirectionsAreDenseSixAreSparse) {
  const struct {
    int n;
    bool sparse;
  } cases[] = {{0, false}, {1, false}, {5, false}, {6, true}, {20, true}, {300, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.n);
    // A Context can be asked for its form without being current; the static calls below depend on
    // the one pushed by ScopedContext.
    EXPECT_EQ(Context(k.n).isSparse(), k.sparse);
    ScopedContext c(k.n);
    EXPECT_EQ(BaseActive::sparse(), k.sparse);
    EXPECT_EQ(BaseActive::context(), k.n);
  }
}

// The form belongs to the context: derivatives written in one form are not
// seen in the other, and reappear once a context of their form is current.
TEST(GenericActiveForm, StoresSurviveContextChanges) {
  ScopedContext c3(3);
  Active a(1);
  a.setDer(0, 1);
  a.setDer(1, 2);
  a.setDer(2, 3);
  // Scales the value and the three dense slots, giving 2 and (2, 4, 6).
  a *= 2.0;
  {
    ScopedContext c20(20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.der(i), 0.0) << i;
    a.setDer(7, 9);
    // Doubles the shared value from 2 to 4 and the sparse derivative from 9 to 18. The dense slots
    // are not touched, so they still read 2 4 6 once the outer context is back.
    a += a;
    EXPECT_EQ(a.der(7), 18);
    EXPECT_EQ(a.printFull(), "4 [ 0 0 0 0 0 0 0 18 0 0 0 0 0 0 0 0 0 0 0 0  ]");
  }
  EXPECT_EQ(a.printFull(), "4 [ 2 4 6  ]");
  ScopedContext c20(20);
  // This is a new context of 20 directions, so the pairs live in the number and not in the context
  // that was current when they were written.
  EXPECT_EQ(a.der(7), 18);
}

// Dense arithmetic touches only the first numdir slots; copies take all five.
TEST(GenericActiveForm, DenseSlotsBeyondTheDirectionsAreKept) {
  ScopedContext c2(2);
  Active a(1);
  {
    ScopedContext c5(5);
    for (int i = 0; i < 5; ++i) a.setDer(i, i + 1);
  }
  a *= 10.0;       // slots 0 and 1 only
  Active copy(a);  // all five slots
  Active assigned(7);
  assigned = a;  // slots 0 and 1 only
  a = 3.0;       // clears slots 0 and 1 only
  ScopedContext c5(5);
  // Slots 0 and 1 were cleared by the assignment of 3.0; slots 2 to 4 still hold what the
  // five-direction context wrote.
  const double expectA[] = {0, 0, 3, 4, 5};
  const double expectCopy[] = {10, 20, 3, 4, 5};
  // The target started with zero slots and received two of them, unlike the copy, which also got
  // 3, 4 and 5.
  const double expectAssigned[] = {10, 20, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a.der(i), expectA[i]) << i;
    EXPECT_EQ(copy.der(i), expectCopy[i]) << i;
    EXPECT_EQ(assigned.der(i), expectAssigned[i]) << i;
  }
  EXPECT_EQ(a.val(), 3);
  EXPECT_EQ(assigned.val(), 10);
}

TEST(GenericActiveForm, SparseCopyLeavesDenseSlotsAtZero) {
  Active a(1);
  {
    ScopedContext c3(3);
    a.setDer(1, 5);
  }
  ScopedContext c8(8);
  a.setDer(6, 2);
  // Copied while a sparse context is current, so the pair for direction 6 is taken over and the
  // dense 5 in slot 1 is not.
  const Active copy(a);
  EXPECT_EQ(copy.der(6), 2);
  ScopedContext c3(3);
  EXPECT_EQ(a.der(1), 5);
  EXPECT_EQ(copy.der(1), 0);
}

// Stored pairs show in the text above 200 directions.
TEST(GenericActiveSparse, MergeKeepsZeroPairs) {
  ScopedContext c(300);
  Active a(1), b(2);
  a.setDer(1, 2);
  b.setDer(0, 1);
  b.setDer(1, -2);
  // 2 + (-2) cancels in direction 1, yet the pair stays stored with derivative 0.
  EXPECT_EQ((a + b).printFull(), "3 [  (0)1 (1)0 ]");
}

TEST(GenericActiveSparse, MergeOfInterleavedPairs) {
  ScopedContext c(300);
  Active a(1), b(2);
  // The index lists are chosen so that b starts before a, ends after it and shares just direction
  // 5. In a*b that shared direction gives 1*2 + 1*2 = 4, while direction 2 has a's part alone, 1*2
  // = 2.
  for (int i : {2, 5, 9}) a.setDer(i, 1);
  b.setDer(0, 1);
  b.setDer(5, 2);
  b.setDer(7, 3);
  b.setDer(12, 4);
  const struct {
    const char* name;
    Active r;
    const char* text;
  } cases[] = {
      {"a+b", a + b, "3 [  (0)1 (2)1 (5)3 (7)3 (9)1 (12)4 ]"},
      {"a-b", a - b, "-1 [  (0)-1 (2)1 (5)-1 (7)-3 (9)1 (12)-4 ]"},
      {"b-a", b - a, "1 [  (0)1 (2)-1 (5)1 (7)3 (9)-1 (12)4 ]"},
      // a'b + ab'
      {"a*b", a * b, "2 [  (0)1 (2)2 (5)4 (7)3 (9)2 (12)4 ]"},
      {"a-a", a - a, "0 [  (2)0 (5)0 (9)0 ]"},
  };
  for (const auto& k : cases) EXPECT_EQ(k.r.printFull(), k.text) << k.name;
}

TEST(GenericActiveSparse, SetDerAndSetInactiveStoreZeroPairs) {
  ScopedContext c(300);
  Active a(2);
  a.setDer(17, 0.5);
  // Set after direction 17 but listed before it: pairs are kept sorted by direction.
  a.setDer(3, 1);
  EXPECT_EQ(a.printFull(), "2 [  (3)1 (17)0.5 ]");
  a.setDer(9, 0);
  a.setInactive(40);
  EXPECT_EQ(a.printFull(), "2 [  (3)1 (9)0 (17)0.5 (40)0 ]");
  EXPECT_EQ(a.der(40), 0);
  // Reading a direction without a pair gives 0 and stores nothing; the next text has no entry for
  // 41.
  EXPECT_EQ(a.der(41), 0);
  // Zeroes the derivatives but keeps the pairs, whereas assigning a plain number below drops them.
  a.clearderivative();
  EXPECT_EQ(a.printFull(), "2 [  (3)0 (9)0 (17)0 (40)0 ]");
  a = 5.0;
  EXPECT_EQ(a.printFull(), "5 [  ]");
}

TEST(GenericActivePrint, Examples) {
  {
    ScopedContext c(2);
    Active a(2);
    a.setDer(0, 1);
    a.setDer(1, 0.5);
    EXPECT_EQ(a.printFull(), "2 [ 1 0.5  ]");
  }
  {
    ScopedContext c(0);
    EXPECT_EQ(Active(2).printFull(), "2 [  ]");
    // Numbers print with six significant digits.
    EXPECT_EQ(Active(3.14159265).printFull(), "3.14159 [  ]");
    EXPECT_EQ(Active(1e-7).printFull(), "1e-07 [  ]");
  }
  {
    ScopedContext c(300);
    Active a(2);
    a.setDer(3, 1);
    a.setDer(17, 0.5);
    EXPECT_EQ(a.printFull(), "2 [  (3)1 (17)0.5 ]");
  }
  {
    // Below 200 directions the sparse form prints every direction.
    ScopedContext c(8);
    Active a(2);
    a.setDer(3, 1);
    a.setDer(6, 0.5);
    EXPECT_EQ(a.printFull(), "2 [ 0 0 0 1 0 0 0.5 0  ]");
  }
}

TEST(GenericActiveNorm, SumOfMagnitudes) {
  for (int n : {2, 7}) {
    SCOPED_TRACE(n);
    ScopedContext c(n);
    Active a(4);
    a.setDer(0, 1);
    a.setDer(1, -1);
    // Magnitudes are added, |1| + |-1| = 2; a signed sum would be 0.
    EXPECT_EQ(a.dernorm(), 2);
    EXPECT_EQ(Active(4).dernorm(), 0);
  }
  // Dense: all five slots count, also those beyond the current directions.
  ScopedContext c2(2);
  Active a(0);
  {
    ScopedContext c5(5);
    a.setDer(4, -3);
  }
  a.setDer(0, 1);
  a.setDer(1, -1);
  // 1 + 1 from the current directions plus 3 from slot 4, which lies beyond them.
  EXPECT_EQ(a.dernorm(), 5);
}

TEST(GenericActiveAccess, CopyClearAdvalIncrement) {
  ScopedContext c(3);
  Active a(2);
  // Marks the number active and sets its derivative in direction 1 to 1. Copies and the result of
  // adval take the derivatives but not the mark.
  a.setActive(1);
  a.setDer(2, 4);
  const Active copy(a);
  EXPECT_TRUE(a.isGenericActive());
  EXPECT_FALSE(copy.isGenericActive());
  EXPECT_EQ(copy.der(1), 1);

  const Active slope = a.adval();
  EXPECT_EQ(slope.val(), 0);
  EXPECT_EQ(slope.der(1), 1);
  EXPECT_EQ(slope.der(2), 4);
  EXPECT_FALSE(slope.isGenericActive());

  Active b(copy);
  // Adds to the value, 2 + 0.5 = 2.5, and leaves the derivatives alone.
  EXPECT_EQ(b.increment_(0.5), 2.5);
  EXPECT_EQ(b.der(2), 4);
  b.Val() = 7;
  EXPECT_EQ(b.val(), 7);
  b.clearderivative();
  EXPECT_EQ(b.val(), 7);
  EXPECT_EQ(b.dernorm(), 0);
  b.setDer(0, 1);
  b.clear();
  EXPECT_EQ(b.val(), 0);
  EXPECT_EQ(b.dernorm(), 0);
  a.setInactive(1);
}

TEST(GenericActiveAccess, SetDerNeedsDirections) {
  ScopedContext c(0);
  Active a(1);
  // With zero directions the call stores nothing. Contexts of 0 and 1 directions are both dense,
  // so a stored 5 would show up below.
  a.setDer(0, 5);
  ScopedContext c1(1);
  EXPECT_EQ(a.der(0), 0);
}

}  // namespace

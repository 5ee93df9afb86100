#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "orvan/core/LockTable.h"
#include "orvan/core/Precedence.h"
#include "orvan/core/Task.h"

using namespace Orvan::Core;

namespace {
// Numbers taken by the test are given back, so later tests see a table without leftovers.
struct Locks {
  ~Locks() {
    for (omp_lock_t& l : held) omp_destroy_lock(&l);
  }
  omp_lock_t take() {
    omp_lock_t l = -1;
    omp_init_lock(&l);
    held.push_back(l);
    return l;
  }
  std::vector<omp_lock_t> held;
};
}  // namespace

// Exits 0 when the first three numbers of the process are 0, 1, 2 and come free.
static void takeFirstThreeAndExit() {
  omp_lock_t a = -1;
  omp_lock_t b = -1;
  omp_lock_t c = -1;
  omp_init_lock(&a);
  omp_init_lock(&b);
  omp_init_lock(&c);
  std::exit(a == 0 && b == 1 && c == 2 && !omp_lock_is_set(0) ? 0 : 1);
}

TEST(LockTableDeathTest, NumbersStartAtZeroInAFreshProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-executed: an untouched table
  EXPECT_EXIT(takeFirstThreeAndExit(), testing::ExitedWithCode(0), "");
}

TEST(LockTable, NewNumbersIncreaseAndStartFree) {
  Locks locks;
  const omp_lock_t a = locks.take();
  const omp_lock_t b = locks.take();
  EXPECT_EQ(b, a + 1);
  EXPECT_FALSE(omp_lock_is_set(a));
  EXPECT_FALSE(omp_lock_is_set(b));
}

TEST(LockTable, SecondSetPrintsTheDeadlockLineAndKeepsTheLockSet) {
  Locks locks;
  omp_lock_t l = locks.take();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(omp_set_lock(&l));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(omp_lock_is_set(l));

  testing::internal::CaptureStdout();
  EXPECT_TRUE(omp_set_lock(&l));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "!!!!!!!!!!!! DEADLOCK on lock " + std::to_string(l) + "\n");
  EXPECT_TRUE(omp_lock_is_set(l));

  omp_unSet_lock(&l);
  EXPECT_FALSE(omp_lock_is_set(l));
  testing::internal::CaptureStdout();
  omp_unSet_lock(&l);  // a free lock stays free, silently
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(omp_lock_is_set(l));
  EXPECT_EQ(omp_get_thread_num(), 0);
}

TEST(LockTable, ReleasedNumbersAreReusedAndHandedOutFree) {
  Locks locks;
  omp_lock_t a = -1;
  omp_init_lock(&a);
  omp_set_lock(&a);
  const std::int64_t inUse = omp_locks_in_use();
  omp_destroy_lock(&a);
  omp_destroy_lock(&a);  // a second release must not put the number in the pool twice
  EXPECT_EQ(omp_locks_in_use(), inUse - 1);
  const omp_lock_t b = locks.take();
  const omp_lock_t c = locks.take();
  EXPECT_EQ(b, a);
  EXPECT_NE(c, a);
  EXPECT_FALSE(omp_lock_is_set(b));  // it was left set before its release
}

TEST(LockTable, ManyPassesDoNotConsumeNumbers) {
  // The task graph takes one lock per edge and pass; with reuse, a long study holds only
  // as many numbers as it has edges.
  std::vector<Precedence> edges(50);
  const std::int64_t before = omp_locks_in_use();
  for (int pass = 0; pass < 10000; ++pass)
    for (Precedence& e : edges) e.initLock();
  EXPECT_EQ(omp_locks_in_use(), before + 50);
  edges.clear();
  EXPECT_EQ(omp_locks_in_use(), before);
}

TEST(Precedence, UninitialisedHandlesShareLockZero) {
  Precedence p, q;
  EXPECT_EQ(p.lockNumber(), 0);
  EXPECT_EQ(q.lockNumber(), 0);
  EXPECT_EQ(p.weight, 0);
}

TEST(Precedence, SetUnsetAndDestroyWorkOnItsOwnLock) {
  Precedence p;
  p.initLock();
  const omp_lock_t n = p.lockNumber();
  EXPECT_FALSE(p.set());
  EXPECT_TRUE(omp_lock_is_set(n));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(p.set());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "!!!!!!!!!!!! DEADLOCK on lock " + std::to_string(n) + "\n");
  p.unSet();
  EXPECT_FALSE(omp_lock_is_set(n));
  p.destroy();
  EXPECT_EQ(p.lockNumber(), n);  // the handle keeps its value
}

TEST(Precedence, CopyCountsCyclesButOwnsNoNumber) {
  Precedence p;
  p.initLock();
  p.weight = 3;
  const std::int64_t inUse = omp_locks_in_use();
  {
    Precedence copy(p);
    EXPECT_EQ(copy.weight, 3);
    EXPECT_EQ(copy.lockNumber(), 0);
  }
  EXPECT_EQ(omp_locks_in_use(), inUse);  // the copy's end released nothing
}

TEST(Task, DefaultsAndStartTime) {
  Task t;
  EXPECT_DOUBLE_EQ(t.cost(), 1.0);
  EXPECT_EQ(t.weight, 0);
  EXPECT_DOUBLE_EQ(t.setStartTime(2.5), 3.5);
  EXPECT_DOUBLE_EQ(t.startTime(), 2.5);
  EXPECT_DOUBLE_EQ(t.endTime(), 3.5);
  t.setLevel(4);
  t.setCore(1);
  EXPECT_EQ(t.level(), 4);
  EXPECT_EQ(t.core(), 1);
}

#include "orvan/core/LockTable.h"

#include <iostream>
#include <vector>

#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"

namespace Orvan::Core {
namespace {

// One bit per lock number, allocated once; the numbers handed out so far, and the
// released ones waiting for reuse (a stack, so a number comes back while it is warm).
struct Table {
  Table() : locks(static_cast<std::size_t>(MAXLOCKS), false) {}
  std::vector<bool> locks;
  omp_lock_t lockcount = 0;
  std::vector<omp_lock_t> released;
  std::vector<bool> isReleased;  // indexed by number below lockcount
};

Table& table() {
  static Table t;
  return t;
}

// Built at load time, before any model object can ask for a lock.
[[maybe_unused]] const Table& builtAtLoad = table();

std::size_t bit(omp_lock_t lock) {
  ORVAN_ASSERT(lock >= 0 && lock < MAXLOCKS);
  return static_cast<std::size_t>(lock);
}

}  // namespace

void omp_init_lock(omp_lock_t* lock) {
  Table& t = table();
  omp_lock_t number;
  if (!t.released.empty()) {
    number = t.released.back();
    t.released.pop_back();
    t.isReleased[static_cast<std::size_t>(number)] = false;
  } else {
    if (t.lockcount >= MAXLOCKS)
      throw ErrorRunTime(__PRETTY_FUNCTION__, "all lock numbers are in use");
    number = t.lockcount++;
    t.isReleased.push_back(false);
  }
  t.locks[bit(number)] = false;
  *lock = number;
}

void omp_destroy_lock(omp_lock_t* lock) {
  Table& t = table();
  const omp_lock_t number = *lock;
  if (number < 0 || number >= t.lockcount) return;
  if (t.isReleased[static_cast<std::size_t>(number)]) return;
  t.isReleased[static_cast<std::size_t>(number)] = true;
  t.released.push_back(number);
}

bool omp_set_lock(omp_lock_t* lock) {
  auto b = table().locks[bit(*lock)];
  if (!b) {
    b = true;
    return false;
  }
  std::cout << "!!!!!!!!!!!! DEADLOCK on lock " << *lock << std::endl;
  return true;
}

void omp_unSet_lock(omp_lock_t* lock) { table().locks[bit(*lock)] = false; }

int omp_get_thread_num() { return 0; }

bool omp_lock_is_set(omp_lock_t lock) { return table().locks[bit(lock)]; }

std::int64_t omp_locks_in_use() {
  const Table& t = table();
  return static_cast<std::int64_t>(t.lockcount) - static_cast<std::int64_t>(t.released.size());
}

}  // namespace Orvan::Core

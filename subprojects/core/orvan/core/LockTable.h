#pragma once

#include <cstdint>

// Single-threaded stand-ins for the OpenMP lock functions that the task graph uses to
// record the order of a pass. They live in their own namespace: a process that also loads
// a real OpenMP run time (the Python module next to numerical libraries) must keep
// calling the real functions under the real names.
//
// Locks never block. Setting a lock that is already set means a task runs before the task
// feeding it released the connecting edge: the deadlock line is printed and the caller
// goes on as if it held the lock.
namespace Orvan::Core {

using omp_lock_t = std::int32_t;

// Number of lock bits in the table.
inline constexpr omp_lock_t MAXLOCKS = 100000000;

// Hands out a free lock number: the most recently released one, else the next new one.
// Throws ErrorRunTime only when all MAXLOCKS numbers are in use at once.
void omp_init_lock(omp_lock_t* lock);
// Releases the number for reuse. Releasing a number that is not handed out is ignored.
void omp_destroy_lock(omp_lock_t* lock);
// Sets the lock. Returns true, after writing "!!!!!!!!!!!! DEADLOCK on lock <n>" to
// standard output, when it was set already; the lock then stays set.
bool omp_set_lock(omp_lock_t* lock);
// Clears the lock whatever its state.
void omp_unSet_lock(omp_lock_t* lock);
// There is one thread.
int omp_get_thread_num();

// Whether the lock's bit is set; for checks and tests.
bool omp_lock_is_set(omp_lock_t lock);
// Number of lock numbers handed out and not released.
std::int64_t omp_locks_in_use();

}  // namespace Orvan::Core

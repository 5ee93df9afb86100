#pragma once

#include "orvan/core/LockTable.h"

// The lock every edge carries, with which the task graph orders a pass: the feeding task
// releases it, the fed task sets it. An edge owns at most one lock number at a time; the
// number goes back for reuse when the edge takes a new one or is destroyed, so passes
// repeated over a long study do not use the numbers up.
class Precedence {
public:
  Precedence() = default;
  // A copy counts the same cycles but takes no lock number of its own until initLock.
  Precedence(const Precedence& other) : weight(other.weight) {}
  Precedence& operator=(const Precedence& other) {
    weight = other.weight;
    return *this;
  }
  ~Precedence();

  // Takes a fresh lock number, free; a number held before is released first.
  void initLock();
  // Returns true when the lock was set already (the deadlock line has been printed).
  bool set();
  void unSet();
  // Releases the lock number; the handle keeps its value but no longer owns it.
  void destroy();

  Orvan::Core::omp_lock_t lockNumber() const { return lock; }

protected:
  // Lock 0 until the first initLock.
  Orvan::Core::omp_lock_t lock = 0;

public:
  // Number of cycles of the graph through this edge, counted by the cycle search.
  int weight = 0;

private:
  bool owned_ = false;
};

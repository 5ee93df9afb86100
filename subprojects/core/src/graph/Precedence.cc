/*
 * Ties a lock number to an object: owned_ tells whether initLock drew one, so that only such a
 * number is released.
 */
#include "orvan/core/Precedence.h"

Precedence::~Precedence() {
  if (owned_) Orvan::Core::omp_destroy_lock(&lock);
}

void Precedence::initLock() {
  if (owned_) Orvan::Core::omp_destroy_lock(&lock);
  Orvan::Core::omp_init_lock(&lock);
  owned_ = true;
}

bool Precedence::set() { return Orvan::Core::omp_set_lock(&lock); }

void Precedence::unSet() { Orvan::Core::omp_unSet_lock(&lock); }

void Precedence::destroy() {
  if (owned_) Orvan::Core::omp_destroy_lock(&lock);
  owned_ = false;
}

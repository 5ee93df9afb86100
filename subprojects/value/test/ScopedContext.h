#pragma once

#include "orvan/value/BaseActive.h"

// Pushes a derivative context for the lifetime of a test block.
class ScopedContext {
public:
  explicit ScopedContext(int n) { BaseActive::rollContext(n); }
  ~ScopedContext() { BaseActive::unRollContext(); }
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;
};

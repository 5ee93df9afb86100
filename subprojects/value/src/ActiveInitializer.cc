#include "orvan/value/ActiveInitializer.h"

#include "orvan/value/BaseActive.h"

namespace {
// Constant-initialised, so it is 0 before any initializer runs.
int activeInitializerCount = 0;
}  // namespace

ActiveInitializer::ActiveInitializer() {
  if (activeInitializerCount++ == 0) BaseActive::createStack();
}

ActiveInitializer::~ActiveInitializer() {
  if (--activeInitializerCount == 0) BaseActive::destroyStack();
}

#include "orvan/value/BaseActive.h"

#include "EmptyStores.h"
#include "orvan/utility/Assert.h"
#include "orvan/value/Context.h"

#include <algorithm>
#include <memory>
#include <vector>

bool strict_ro = false;

int BaseActive::numdir_ = 0;
bool BaseActive::sparse_ = false;
bool BaseActive::allSlots_ = false;
int BaseActive::denseCount_ = 0;
Context* BaseActive::current_ = nullptr;
// The load-time state: no directions, dense form.
alignas(16) std::uint64_t BaseActive::writeMask_[BaseActive::denseSlots] = {};
alignas(16) std::uint64_t BaseActive::copyMask_[BaseActive::denseSlots] = {
    ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, 0};

namespace {
// Created and released by the first and last ActiveInitializer; the last
// element is the current context. A plain pointer, so that it needs no
// static construction of its own.
std::vector<std::unique_ptr<Context>>* contextStack = nullptr;
}  // namespace

void BaseActive::refresh() {
  current_ = (contextStack && !contextStack->empty()) ? contextStack->back().get() : nullptr;
  if (current_) sparse_ = current_->isSparse();
  denseCount_ = std::clamp(numdir_, 0, denseSize);
  allSlots_ = !sparse_ && denseCount_ == denseSize;
  for (int i = 0; i < denseSlots; ++i) {
    writeMask_[i] = (!sparse_ && i < denseCount_) ? ~0ull : 0;
    copyMask_[i] = (!sparse_ && i < denseSize) ? ~0ull : 0;
  }
}

void BaseActive::rollContext(int n) {
  ORVAN_ASSERT(contextStack != nullptr);
  contextStack->push_back(std::make_unique<Context>(n));
  numdir_ = n;
  refresh();
}

void BaseActive::unRollContext() {
  ORVAN_ASSERT(contextStack != nullptr && !contextStack->empty());
  contextStack->pop_back();
  // With no context left numdir keeps its last value.
  if (!contextStack->empty()) numdir_ = contextStack->back()->numberDirections();
  refresh();
}

void BaseActive::setNumDir(int n) {
  numdir_ = n;
  refresh();
}

int BaseActive::stackSize() { return contextStack ? static_cast<int>(contextStack->size()) : 0; }

void BaseActive::createStack() {
  contextStack = new std::vector<std::unique_ptr<Context>>;
  rollContext(0);
}

void BaseActive::destroyStack() {
  if (!contextStack->empty()) unRollContext();
  delete contextStack;
  contextStack = nullptr;
  // The last user of derivatives is gone: the stores kept for reuse go as well.
  activeDetail::releaseEmptyStores();
  refresh();
}

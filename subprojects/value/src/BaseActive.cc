#include "orvan/value/BaseActive.h"

#include "EmptyStores.h"
#include "orvan/utility/Assert.h"
#include "orvan/value/Context.h"

#include <algorithm>
#include <memory>
#include <vector>

bool strict_ro = false;

int BaseActive::numdir_ = 0;
std::uint64_t BaseActive::sparsePushes_ = 0;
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
// Contexts popped from the stack, kept with their direction tables for the
// next pushes: a solver pushes a context of one direction per unknown at
// every evaluation, and a fresh table of 100,000 directions each time costs
// more than the rest of a residual pass. Few, and none with a table beyond
// maxKeptDirections.
std::vector<std::unique_ptr<Context>>* spareContexts = nullptr;
constexpr std::size_t maxSpareContexts = 4;
constexpr std::size_t maxKeptDirections = std::size_t{1} << 22;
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
  std::unique_ptr<Context> c;
  if (spareContexts && !spareContexts->empty()) {
    // The smallest table that holds n directions, else the largest: a
    // context of five directions does not take the table of a large one.
    const std::size_t wanted = n > 0 ? static_cast<std::size_t>(n) : 0;
    auto best = spareContexts->begin();
    for (auto it = best; it != spareContexts->end(); ++it) {
      const std::size_t c = (*it)->capacity(), b = (*best)->capacity();
      if (c >= wanted ? (b < wanted || c < b) : (b < wanted && c > b)) best = it;
    }
    c = std::move(*best);
    spareContexts->erase(best);
    c->reset(n);
  } else {
    c = std::make_unique<Context>(n);
  }
  contextStack->push_back(std::move(c));
  numdir_ = n;
  refresh();
  if (sparse_) ++sparsePushes_;
}

void BaseActive::unRollContext() {
  ORVAN_ASSERT(contextStack != nullptr && !contextStack->empty());
  std::unique_ptr<Context> c = std::move(contextStack->back());
  contextStack->pop_back();
  if (spareContexts && spareContexts->size() < maxSpareContexts &&
      c->capacity() <= maxKeptDirections) {
    try {
      spareContexts->push_back(std::move(c));
    } catch (...) {
      // Without room to keep it the context is simply freed.
    }
  }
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
  spareContexts = new std::vector<std::unique_ptr<Context>>;
  spareContexts->reserve(maxSpareContexts);
  rollContext(0);
}

void BaseActive::destroyStack() {
  if (!contextStack->empty()) unRollContext();
  delete contextStack;
  contextStack = nullptr;
  delete spareContexts;
  spareContexts = nullptr;
  // The last user of derivatives is gone: the stores kept for reuse go as well.
  activeDetail::releaseEmptyStores();
  refresh();
}

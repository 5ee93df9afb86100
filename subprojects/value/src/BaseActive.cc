#include "orvan/value/BaseActive.h"

#include "orvan/utility/Assert.h"
#include "orvan/value/Context.h"
#include "orvan/value/SparsePairPool.h"

#include <algorithm>
#include <memory>
#include <vector>

bool strict_ro = false;

int BaseActive::numdir_ = 0;
bool BaseActive::sparse_ = false;
int BaseActive::denseCount_ = 0;
Context* BaseActive::current_ = nullptr;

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
}

void BaseActive::rollContext(int n) {
  ORVAN_ASSERT(contextStack != nullptr);
  contextStack->push_back(std::make_unique<Context>(n));
  numdir_ = n;
  refresh();
}

void BaseActive::unRollContext() {
  ORVAN_ASSERT(contextStack != nullptr && !contextStack->empty());
  const bool wasSparse = sparse_;
  contextStack->pop_back();
  // With no context left numdir keeps its last value.
  if (!contextStack->empty()) numdir_ = contextStack->back()->numberDirections();
  refresh();
  // The sparse pairs' recycled blocks are kept for one assembly only.
  if (wasSparse && !sparse_) SparsePairPool::release();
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
  refresh();
}

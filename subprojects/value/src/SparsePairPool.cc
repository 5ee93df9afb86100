#include "orvan/value/SparsePairPool.h"

#include <new>

namespace {

// Block sizes 64 bytes (four pairs) to 16 KiB, doubling.
constexpr std::size_t smallest = 64;
constexpr int sizes = 9;
// What one thread keeps of each size at most, so that a burst of dying numbers (a
// whole residual vector going out of scope) is not held forever.
constexpr std::size_t keptBytes = std::size_t{8} << 20;

// The size class of a request; `sizes` for one above the largest block.
int sizeClass(std::size_t bytes) {
  int c = 0;
  for (std::size_t size = smallest; size < bytes; size <<= 1)
    if (++c == sizes) break;
  return c;
}

struct FreeBlock {
  FreeBlock* next;
};

// The free lists: plain thread-local data, so that reaching them costs no guard.
thread_local FreeBlock* heads[sizes] = {};
thread_local std::size_t counts[sizes] = {};
// Whether this thread's lists are handed back to the heap when it ends, and whether
// that has happened (numbers destroyed later, static ones at exit, free directly).
thread_local bool owned = false;
thread_local bool gone = false;

void freeAll() noexcept {
  for (int c = 0; c < sizes; ++c) {
    while (FreeBlock* block = heads[c]) {
      heads[c] = block->next;
      ::operator delete(block);
    }
    counts[c] = 0;
  }
}

struct Release {
  ~Release() {
    freeAll();
    gone = true;
  }
};

void own() {
  thread_local Release release;
  owned = true;
}

}  // namespace

namespace SparsePairPool {

void* allocate(std::size_t bytes) {
  const int c = sizeClass(bytes);
  if (c == sizes) return ::operator new(bytes);
  if (FreeBlock* block = heads[c]) {
    heads[c] = block->next;
    --counts[c];
    return block;
  }
  return ::operator new(smallest << c);
}

void deallocate(void* block, std::size_t bytes) noexcept {
  const int c = sizeClass(bytes);
  if (c == sizes || gone || counts[c] >= (keptBytes >> c) / smallest) {
    ::operator delete(block);
    return;
  }
  if (!owned) {
    try {
      own();
    } catch (...) {
      ::operator delete(block);
      return;
    }
  }
  FreeBlock* free = static_cast<FreeBlock*>(block);
  free->next = heads[c];
  heads[c] = free;
  ++counts[c];
}

std::size_t pooled() noexcept {
  std::size_t n = 0;
  for (int c = 0; c < sizes; ++c) n += counts[c];
  return n;
}

void release() noexcept { freeAll(); }

}  // namespace SparsePairPool

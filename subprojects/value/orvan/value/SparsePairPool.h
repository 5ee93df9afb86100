#pragma once

// Storage of the sparse derivative form, recycled per thread. While a sparse
// Jacobian is assembled every temporary of every operator holds a few
// (direction, derivative) pairs; taking each temporary's few bytes from the heap
// and giving them back costs more than the arithmetic on them. The pairs live in
// blocks of a few fixed sizes instead, kept on per-thread free lists: after the
// first residual evaluation a temporary's storage is one pop and one push.

#include <cstddef>
#include <utility>
#include <vector>

namespace SparsePairPool {

// A block of at least `bytes` bytes, from this thread's free list of its size when
// one is waiting; above the largest size straight from the heap.
void* allocate(std::size_t bytes);
// Gives back a block that allocate(bytes) returned, on any thread.
void deallocate(void* block, std::size_t bytes) noexcept;
// Blocks waiting on this thread's free lists.
std::size_t pooled() noexcept;
// Hands this thread's waiting blocks back to the heap: called when the sparse form
// ends, so that nothing is held between assemblies and each starts afresh.
void release() noexcept;

template <class T>
struct Allocator {
  using value_type = T;
  Allocator() noexcept = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(SparsePairPool::allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { SparsePairPool::deallocate(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

// The (direction, derivative) pairs of one number, sorted by direction.
using Pairs = std::vector<std::pair<int, double>, Allocator<std::pair<int, double>>>;

}  // namespace SparsePairPool

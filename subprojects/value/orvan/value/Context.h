#pragma once

#include <cstddef>
#include <vector>

template <class valuetype>
class GenericActive;

// One entry of the derivative-context stack: the number of directions and,
// per direction, the number that currently is its independent variable
// (not owned).
class Context {
public:
  explicit Context(int n);

  // Starts over with n directions, none registered, in the table already
  // allocated: a Jacobian of many unknowns pushes a context of that many
  // directions at every evaluation.
  void reset(int n);
  int numberDirections() const { return numberDirections_; }
  // Above five directions derivatives are kept as sorted pairs.
  bool isSparse() const { return numberDirections_ > 5; }
  void addDirection(int i, GenericActive<double>* p) {
    if (static_cast<std::size_t>(i) < Directions_.size()) Directions_[i] = p;
  }
  void removeDirection(int i) {
    if (static_cast<std::size_t>(i) < Directions_.size()) Directions_[i] = nullptr;
  }
  // The number registered for direction i, or null.
  GenericActive<double>* direction(int i) const;
  // The size of the direction table kept; for the stack's reuse.
  std::size_t capacity() const { return Directions_.capacity(); }
  void print() const;

private:
  int numberDirections_;
  std::vector<GenericActive<double>*> Directions_;
};

#pragma once

#include <vector>

template <class valuetype>
class GenericActive;

// One entry of the derivative-context stack: the number of directions and,
// per direction, the number that currently is its independent variable
// (not owned).
class Context {
public:
  explicit Context(int n);

  int numberDirections() const { return numberDirections_; }
  // Above five directions derivatives are kept as sorted pairs.
  bool isSparse() const { return numberDirections_ > 5; }
  void addDirection(int i, GenericActive<double>* p);
  void removeDirection(int i);
  // The number registered for direction i, or null.
  GenericActive<double>* direction(int i) const;
  void print() const;

private:
  int numberDirections_;
  std::vector<GenericActive<double>*> Directions_;
};

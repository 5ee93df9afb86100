/*
 * Holds one pointer per derivative direction to the number registered for it, null until then, in
 * a table that BaseActive's stack reuses between pushes.
 */
#include "orvan/value/Context.h"

#include "orvan/value/GenericActive.h"

#include <cstddef>
#include <iostream>

// A negative count becomes a huge size and is refused with std::length_error.
Context::Context(int n) : numberDirections_(n), Directions_(static_cast<std::size_t>(n), nullptr) {}

void Context::reset(int n) {
  Directions_.assign(static_cast<std::size_t>(n), nullptr);
  numberDirections_ = n;
}

// A negative i becomes a huge size and fails the same bound test, so it gives null too.
GenericActive<double>* Context::direction(int i) const {
  return static_cast<std::size_t>(i) < Directions_.size() ? Directions_[i] : nullptr;
}

void Context::print() const {
  for (std::size_t i = 0; i < Directions_.size(); ++i)
    std::cout << "Directions_[" << i << "] = "
              << (Directions_[i] ? Directions_[i]->printFull() : std::string("(unregistered)"))
              << '\n';
}

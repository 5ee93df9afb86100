#pragma once

#include <vector>

#include "orvan/value/Value.h"

class Quantity;

// Read-only view of a vector of Values or of stored Quantity variables, so one
// function takes a composition either way without copying. The viewed vector
// must outlive the view; its size is not recorded.
class Vector {
public:
  Vector(const std::vector<Value>& v) : v_(&v) {}
  Vector(const std::vector<Quantity>& q) : q_(&q) {}

  const Value& operator[](int i) const;
  // Sum of the elements with Value addition (derivatives carried, units checked).
  Value sum() const;

private:
  const std::vector<Value>* v_ = nullptr;
  const std::vector<Quantity>* q_ = nullptr;
};

// Writable view: assigning through operator[] changes the viewed Value or the
// Quantity's Value.
class MutableVector {
public:
  MutableVector(std::vector<Value>& v) : v_(&v) {}
  MutableVector(std::vector<Quantity>& q) : q_(&q) {}

  Value& operator[](int i);

private:
  std::vector<Value>* v_ = nullptr;
  std::vector<Quantity>* q_ = nullptr;
};

// Near-equality: both below the tolerance, or the difference below the
// tolerance times the sum of the magnitudes. NaN is never close.
bool close(double a, double b, double tolerance);
